/*
 * Holds what the Diff dialog edits and turns it into pieces of a cvs diff command line. Preset can
 * seed the fields from an earlier diff, Open loads the settings and history lists, and Ok writes
 * them back. The option getters read the fields afterwards; the keyword option is there only once
 * Ok has run. The enabling rules follow from the diff mode and compare type alone, and Ok applies
 * the same rules to decide which settings it may overwrite.
 */
#include "dialogs/models/diff_model.h"

#include "platform/command_line.h"
#include "settings/settings.h"

#include <utility>

namespace orvix::dialogs {

namespace mru = settings::mru;

namespace {
// Indexed by the enum's numeric value, so the order must follow DiffMode. A missing entry would
// still compile and show as an empty text.
constexpr std::array<std::string_view, kDiffModeCount> kModeTexts = {
    "Command line (\"cvs diff\") only",
    "Use both: offline and command line diff",
    "External diff only",
    "Offline diff only",
};
constexpr std::array<std::string_view, kCompareTypeCount> kCompareTexts = {
    "Local copy against the same remote revision",
    "Local copy against another revision or date",
    "Two remote revisions or dates against each other",
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Returns a reference to the setting itself, so an assignment to the result in Ok changes the
// stored list.
std::string& DateOrNameList(bool isDate) {
    return isDate ? settings::MRUTagDate : settings::MRUTagName;
}

// The box's text set and its list (re)loaded; the first load also puts a new text on top.
void LoadHistory(mru::MRUBoxState& box, const std::string& text, const std::string& listText) {
    // Set before the load, because loading may put this text on top of the list.
    box.text = text;
    mru::LoadMRUBox(box, listText);
}

// The box's text on top of its list; the new list text.
std::string SaveHistory(mru::MRUBoxState& box, std::string_view text) {
    box.text = std::string(Trimmed(text));
    return mru::SaveMRUBox(box);
}
} // namespace

std::string_view DiffModeText(DiffMode mode) {
    // at() throws std::out_of_range for a value cast from outside the enum instead of reading past
    // the table.
    return kModeTexts.at(static_cast<std::size_t>(mode));
}

std::string_view CompareTypeText(CompareType type) {
    return kCompareTexts.at(static_cast<std::size_t>(type));
}

std::string_view KeywordDescription(int index) {
    if (index < 0 || index >= static_cast<int>(kKeywordRows.size()))
        return {};
    return kKeywordRows[static_cast<std::size_t>(index)].description;
}

// "1.4" comes back unchanged, while "2 days ago" contains blanks and goes through QuoteArgument to
// stay one argument. A text of blanks alone gives an empty result, which RevisionOption takes as
// no option at all.
std::string OptionValue(std::string_view text) {
    const std::string_view value = Trimmed(text);
    if (value.empty())
        return {};
    bool quote = value == ">";
    for (char c : value)
        if (IsBlank(c) || c == '"')
            quote = true;
    return quote ? platform::QuoteArgument(value, true) : std::string(value);
}

std::string RevisionOption(std::string_view text, bool isDate) {
    const std::string value = OptionValue(text);
    if (value.empty())
        return {};
    // The trailing blank lets callers join options directly: " 1.4 " as a revision becomes "-r 1.4
    // ".
    return (isDate ? "-D " : "-r ") + value + " ";
}

DiffModel::DiffModel(std::vector<std::string> files) : m_files(std::move(files)) {}

DiffModel::~DiffModel() = default;

// Belongs before Open, which loads the lists using these texts and date flags. The compare type
// does not survive Open, which resets it to SameRevision.
void DiffModel::Preset(const RememberedDiff& remembered) {
    m_compareType = remembered.compareType;
    m_revision1 = remembered.revision1;
    m_revision2 = remembered.revision2;
    m_isDate1 = remembered.isDate1;
    m_isDate2 = remembered.isDate2;
    m_otherOptions = remembered.otherOptions;
}

RememberedDiff DiffModel::Remembered() const {
    return {m_compareType, m_revision1, m_revision2, m_isDate1, m_isDate2, m_otherOptions};
}

void DiffModel::Open() {
    const int mode = settings::CVSExternalDiff;
    // The setting may hold any integer: 2 gives External, while 7 or -1 falls back to CommandLine.
    m_diffMode =
        mode >= 0 && mode < kDiffModeCount ? static_cast<DiffMode>(mode) : DiffMode::CommandLine;
    m_unified = settings::DiffUnifiedDiff != 0;
    m_ignoreCase = settings::DiffIgnoreCase != 0;
    m_ignoreWhitespace = settings::DiffIgnoreWhitespace != 0;
    m_noRecurse = false;
    // Taken over without a range check; Ok and KeywordDescription check the index before they use
    // it.
    m_keywordIndex = settings::DiffKeywordSubstitution;
    m_skipUnlessShift = settings::CommandsSkipDiff != 0;

    LoadHistory(m_otherOptionsHistory, m_otherOptions, settings::MRUDiffDiffOptions);
    // The date flag picks the list, so it has to be in place before this load.
    LoadHistory(m_revision1History, m_revision1, DateOrNameList(m_isDate1));
    LoadHistory(m_revision2History, m_revision2, DateOrNameList(m_isDate2));

    // Every diff starts from the working file's own revision, whatever came last.
    m_compareType = CompareType::SameRevision;
}

bool DiffModel::ConfirmsWithoutShowing(bool shiftHeld) const {
    return m_skipUnlessShift && !shiftHeld;
}

bool DiffModel::CommandLineOptionsEnabled() const {
    return m_diffMode == DiffMode::CommandLine || m_diffMode == DiffMode::Both;
}

bool DiffModel::CompareTypeEnabled() const {
    return m_diffMode != DiffMode::Offline;
}

bool DiffModel::Revision1Enabled() const {
    return m_diffMode != DiffMode::Offline && (m_compareType == CompareType::OtherRevision ||
                                               m_compareType == CompareType::TwoRevisions);
}

bool DiffModel::Revision2Enabled() const {
    return m_diffMode != DiffMode::Offline && m_compareType == CompareType::TwoRevisions;
}

void DiffModel::SetIsDate1(bool isDate) {
    m_isDate1 = isDate;
    // The box text is taken from m_revision1, so the view must have stored what was typed there
    // before toggling, or the reload brings back the older text.
    LoadHistory(m_revision1History, m_revision1, DateOrNameList(isDate));
}

void DiffModel::SetIsDate2(bool isDate) {
    m_isDate2 = isDate;
    LoadHistory(m_revision2History, m_revision2, DateOrNameList(isDate));
}

void DiffModel::AddOptions(std::string_view selected) {
    if (selected.empty())
        return;
    // Trailing blanks are cut so that exactly one separates old from new: "-b  " plus "-c" gives
    // "-b -c".
    std::string text = m_otherOptions;
    while (!text.empty() && IsBlank(text.back()))
        text.pop_back();
    // An empty box takes the options alone, without a blank in front of them.
    m_otherOptions = text.empty() ? std::string(selected) : text + " " + std::string(selected);
}

// Collects the new list texts first and then stores only those whose controls are enabled under
// the current mode and compare type. The revision and option fields keep their text as typed;
// trimming affects only the copies put into the histories.
void DiffModel::Ok() {
    const std::string otherList = SaveHistory(m_otherOptionsHistory, m_otherOptions);
    const std::string list1 = SaveHistory(m_revision1History, m_revision1);
    const std::string list2 = SaveHistory(m_revision2History, m_revision2);

    const bool enabled1 = Revision1Enabled();
    const bool enabled2 = Revision2Enabled();
    // Two plain assignments to the same setting would let the second list overwrite the first and
    // lose the text just entered in box one. With one date and one name the targets differ, so
    // each list is stored separately.
    if (enabled1 && enabled2 && m_isDate1 == m_isDate2) {
        // Both boxes show the same list: one list gets both texts.
        DateOrNameList(m_isDate1) = mru::MergeMRULists(list1, list2);
    } else {
        if (enabled1)
            DateOrNameList(m_isDate1) = list1;
        if (enabled2)
            DateOrNameList(m_isDate2) = list2;
    }

    const bool commandLine = CommandLineOptionsEnabled();
    // Cleared first, so an option from an earlier Ok cannot linger after a change of mode or an
    // index outside the table. Index 3 yields "-kk"; index 0 yields an empty option.
    m_keywordOption.clear();
    if (commandLine && m_keywordIndex >= 0 &&
        m_keywordIndex < static_cast<int>(kKeywordRows.size()))
        m_keywordOption = kKeywordRows[static_cast<std::size_t>(m_keywordIndex)].option;

    settings::CVSExternalDiff = static_cast<int>(m_diffMode);
    settings::CommandsSkipDiff = m_skipUnlessShift ? 1 : 0;
    // In the External and Offline modes these controls are disabled, so the stored options stay as
    // they were for the next command-line diff.
    if (commandLine) {
        settings::DiffUnifiedDiff = m_unified ? 1 : 0;
        settings::DiffIgnoreCase = m_ignoreCase ? 1 : 0;
        settings::DiffIgnoreWhitespace = m_ignoreWhitespace ? 1 : 0;
        settings::DiffKeywordSubstitution = m_keywordIndex;
        settings::MRUDiffDiffOptions = otherList;
    }
}

// Each part ends in a blank, so parts can be left out freely. Unified, ignored whitespace, keyword
// option "-kk" and other options " -b " give "-u -w -kk -b ". The other options are trimmed but
// not quoted, since they may hold several arguments.
std::string DiffModel::GetDiffOptions() const {
    std::string options;
    if (m_unified)
        options += "-u ";
    if (m_ignoreCase)
        options += "-i ";
    if (m_ignoreWhitespace)
        options += "-w ";
    if (m_noRecurse)
        options += "-l ";
    if (!m_keywordOption.empty())
        options += m_keywordOption + " ";
    const std::string_view other = Trimmed(m_otherOptions);
    if (!other.empty())
        options += std::string(other) + " ";
    return options;
}

std::string DiffModel::GetRevisionOption1() const {
    return RevisionOption(m_revision1, m_isDate1);
}

std::string DiffModel::GetRevisionOption2() const {
    return RevisionOption(m_revision2, m_isDate2);
}

} // namespace orvix::dialogs
