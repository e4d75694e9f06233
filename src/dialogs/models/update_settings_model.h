// The Update settings sheet's state and rules ("Update settings": the pages "Update
// settings" 184, "Sticky options" 186 and "Merge options" 185). Every switch starts off;
// only the remembered revisions and dates carry over, bound to MRUTagName and MRUTagDate
// and stored when a shown page is applied. Owned by the UpdateWithSettings builder; used on
// the UI thread.
#pragma once

#include "platform/dialog_host.h"

#include "settings/auto_prop_page.h"

#include <array>
#include <string>
#include <string_view>

namespace orvix::dialogs {

class CUpdateMainModel {
public:
    static constexpr int IDD = 184;
    bool m_toStdout = false;
    bool m_noRecurse = false; // shown disabled
    bool m_resetSticky = false;
    bool m_createDirs = false; // shown disabled
    bool m_cleanCopy = false;
    [[nodiscard]] static bool NoRecurseEnabled() { return false; }
    [[nodiscard]] static bool CreateDirsEnabled() { return false; }
};

class CUpdateStickyModel : public settings::CAutoPropPage {
public:
    static constexpr int IDD = 186;
    CUpdateStickyModel();

    bool m_useDate = false;
    std::string m_date;
    bool m_useRevision = false;
    std::string m_revision;
    bool m_mostRecent = false;
    std::string m_dateHistory;     // MRUTagDate
    std::string m_revisionHistory; // MRUTagName

    [[nodiscard]] bool DateEnabled() const { return m_useDate; }
    [[nodiscard]] bool RevisionEnabled() const { return m_useRevision; }

protected:
    // The two texts become the newest entries of their lists.
    bool ControlsToFields() override;
};

class CUpdateMergeModel : public settings::CAutoPropPage {
public:
    static constexpr int IDD = 185;
    CUpdateMergeModel();

    int m_mergeKind = 0; // 0 none, 1 only this revision, 2 plus with this revision
    std::string m_merge1;
    std::string m_merge2;
    // Each combo's list, filled from MRUTagName; the merged list is what MRUTagName takes.
    std::string m_merge1History;
    std::string m_merge2History;
    std::string m_mergedHistory;

    [[nodiscard]] bool Merge1Enabled() const { return m_mergeKind >= 1; }
    [[nodiscard]] bool Merge2Enabled() const { return m_mergeKind == 2; }

protected:
    // Each text enters its combo's list; the second list, preceded by the entries of the
    // first that it lacks, becomes the merged list.
    bool ControlsToFields() override;
};

class CUpdateSettingsModel : public platform::DialogModel {
public:
    static constexpr int IDD = CUpdateMainModel::IDD; // the sheet is shown for its first page
    static constexpr std::string_view kCaption = "Update settings";
    enum Page { MainPage, StickyPage, MergePage };

    [[nodiscard]] int ResourceId() const override { return IDD; }

    CUpdateMainModel main;
    CUpdateStickyModel sticky;
    CUpdateMergeModel merge;

    // A page was shown; only shown pages are applied.
    void MarkShown(Page page) { shown_[page] = true; }
    [[nodiscard]] bool WasShown(Page page) const { return shown_[page]; }
    // OK: applies the shown pages in the sheet's order (main, sticky, merge), so the list
    // the merge page stores replaces the sticky page's.
    bool ApplyShownPages();

private:
    std::array<bool, 3> shown_{};
};

} // namespace orvix::dialogs
