// The Update settings sheet's view: "Update settings" with the pages CUpdateMain (184),
// CUpdateSticky (186) and CUpdateMerge (185) over a CUpdateSettingsModel, OK and Cancel but
// no Apply. Each page shows its fields when it is made; a page that was shown takes its
// controls back on OK, and the model then stores the remembered lists. UI thread.
#pragma once

#include "dialogs/models/update_settings_model.h"
#include "platform/ui/property_sheet.h"

namespace orvix::dialogs {

class CUpdateSettingsSheet : public platform::ui::CPropertySheet {
public:
    CUpdateSettingsSheet(CUpdateSettingsModel& model, QWidget* parent = nullptr);

protected:
    void OnOK() override;

private:
    CUpdateSettingsModel& model_;
};

// The pages, for tests and previews; the sheet makes its own.
class CUpdatePage : public platform::ui::CPropertyPage {
public:
    CUpdatePage(CUpdateSettingsModel& model, CUpdateSettingsModel::Page page, int resourceId,
                const QString& title);
    void OnInitDialog() override;
    bool OnApply() override;

protected:
    // Fields into controls (false) or back (true).
    virtual void Exchange(bool save) = 0;
    CUpdateSettingsModel& model_;

private:
    CUpdateSettingsModel::Page page_;
};

class CUpdateMain final : public CUpdatePage {
public:
    static constexpr int IDD = CUpdateMainModel::IDD;
    static constexpr int IDC_TO_STDOUT = 1060;
    static constexpr int IDC_NO_RECURSE = 1061;
    static constexpr int IDC_RESET_STICKY = 1062;
    static constexpr int IDC_CREATE_DIRS = 1063;
    static constexpr int IDC_CLEAN_COPY = 1064;
    explicit CUpdateMain(CUpdateSettingsModel& model);

protected:
    void Exchange(bool save) override;
};

class CUpdateSticky final : public CUpdatePage {
public:
    static constexpr int IDD = CUpdateStickyModel::IDD;
    static constexpr int IDC_USE_DATE = 1065;
    static constexpr int IDC_DATE = 1084;
    static constexpr int IDC_USE_REVISION = 1066;
    static constexpr int IDC_REVISION = 1093;
    static constexpr int IDC_MOST_RECENT = 1067;
    explicit CUpdateSticky(CUpdateSettingsModel& model);

protected:
    void Exchange(bool save) override;

private:
    void UpdateEnabling();
};

class CUpdateMerge final : public CUpdatePage {
public:
    static constexpr int IDD = CUpdateMergeModel::IDD;
    static constexpr int IDC_NONE = 1070; // then 1071 and 1072
    static constexpr int IDC_MERGE1 = 1093;
    static constexpr int IDC_MERGE2 = 1094;
    explicit CUpdateMerge(CUpdateSettingsModel& model);

protected:
    void Exchange(bool save) override;

private:
    void UpdateEnabling();
};

} // namespace orvix::dialogs
