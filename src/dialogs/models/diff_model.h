// The state and rules of the Diff dialog (169, "Diff"), without Qt: which kind of diff to
// run, what the working file is compared with, the options of "cvs diff", the remembered
// lists of its three history boxes, and the option texts the diff command puts on its
// command lines. The view shows and edits the fields; Open and Ok do what opening and OK do,
// so that the command can also confirm the dialog without showing it.
//
// Owned by the command that shows it; used on the IDE's (UI) thread only. Open, Ok and the
// date toggles read and write the settings variables.
#pragma once

#include "platform/dialog_host.h"
#include "settings/mru/mru_list.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace orvix::dialogs {

// The entries of "&Type:", in their order (the value of CVSExternalDiff).
enum class DiffMode { CommandLine = 0, Both = 1, External = 2, Offline = 3 };
// The entries of "Compare t&ype:", in their order.
enum class CompareType { SameRevision = 0, OtherRevision = 1, TwoRevisions = 2 };

inline constexpr int kDiffModeCount = 4;
inline constexpr int kCompareTypeCount = 3;
[[nodiscard]] std::string_view DiffModeText(DiffMode mode);
[[nodiscard]] std::string_view CompareTypeText(CompareType type);

// One row of the keyword-substitution box: the option it adds and what it means.
struct KeywordRow {
    std::string_view option;
    std::string_view description;
};
inline constexpr std::array<KeywordRow, 8> kKeywordRows = {{
    {"", "Default"},
    {"-kkv", "Default"},
    {"-kkvl", "Default with locker's name"},
    {"-kk", "Only keyword names"},
    {"-ko", "Disable"},
    {"-kb", "Binary"},
    {"-ku", "Unicode"},
    {"-kv", "Only keyword values"},
}};
// The row's description; empty when the index selects no row.
[[nodiscard]] std::string_view KeywordDescription(int index);

// What the diff command keeps of one diff for the next, in memory only.
struct RememberedDiff {
    CompareType compareType = CompareType::SameRevision;
    std::string revision1;
    std::string revision2;
    bool isDate1 = false;
    bool isDate2 = false;
    std::string otherOptions;
};

// An option value as one command-line argument: trimmed, and quoted when it holds white
// space or a quote, so that "2 days ago" stays one argument and nothing in it reads as a
// redirection. Empty for a blank text.
[[nodiscard]] std::string OptionValue(std::string_view text);
// "-D " for a date, else "-r ", then OptionValue and a blank; empty for a blank text.
[[nodiscard]] std::string RevisionOption(std::string_view text, bool isDate);

class DiffModel : public platform::DialogModel {
public:
    static constexpr int kResourceId = 169;

    explicit DiffModel(std::vector<std::string> files);
    ~DiffModel() override;

    // The fields the view binds, named as the dialog's.
    std::vector<std::string> m_files;
    DiffMode m_diffMode = DiffMode::CommandLine;
    CompareType m_compareType = CompareType::SameRevision;
    std::string m_revision1;
    bool m_isDate1 = false;
    std::string m_revision2;
    bool m_isDate2 = false;
    bool m_unified = false;
    bool m_ignoreCase = false;
    bool m_ignoreWhitespace = false;
    bool m_noRecurse = false; // shown disabled, stays off
    int m_keywordIndex = 0;
    std::string m_keywordOption; // filled by Ok
    std::string m_otherOptions;
    bool m_skipUnlessShift = false;

    // The lists of the history boxes; their texts are the fields above and are copied in
    // and out by Open and Ok. The view shows the entries and may remove some (DEL).
    settings::mru::MRUBoxState m_revision1History;
    settings::mru::MRUBoxState m_revision2History;
    settings::mru::MRUBoxState m_otherOptionsHistory;

    [[nodiscard]] int ResourceId() const override { return kResourceId; }

    // Presets the fields with what the previous diff left.
    void Preset(const RememberedDiff& remembered);
    [[nodiscard]] RememberedDiff Remembered() const;

    // What opening does: the settings into the fields, the history lists loaded, the first
    // compare type selected.
    void Open();
    // Whether opening confirms the dialog at once: skip is set and Shift is not held.
    [[nodiscard]] bool ConfirmsWithoutShowing(bool shiftHeld) const;

    // The enabling rules, asked whenever the type or compare type changes.
    [[nodiscard]] bool CommandLineOptionsEnabled() const; // the check boxes, keyword, other, Add
    [[nodiscard]] bool CompareTypeEnabled() const;
    [[nodiscard]] bool Revision1Enabled() const;
    [[nodiscard]] bool Revision2Enabled() const;

    // "Is a date" toggled: the box's list is reloaded from the dates or the names, keeping
    // its text.
    void SetIsDate1(bool isDate);
    void SetIsDate2(bool isDate);

    // What "&Add..." does with the options the diff options dialog yielded.
    void AddOptions(std::string_view selected);

    // What OK does with the fields: history lists saved (the two revision lists merged when
    // they share one), the keyword option taken, the settings stored.
    void Ok();

    // The texts the diff command uses.
    [[nodiscard]] std::string GetDiffOptions() const;
    [[nodiscard]] std::string GetRevisionOption1() const;
    [[nodiscard]] std::string GetRevisionOption2() const;
};

} // namespace orvix::dialogs
