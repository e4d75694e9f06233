#include "wizard/wizard_toolbar.h"

#include "base/file_status.h"

#include <algorithm>
#include <array>

namespace orvix::wizard {

namespace {
using Kind = CommandKind;
using Rule = ButtonRule;

// Command ids must stay unique, since FindWizardButton stops at the first match. In each text,
// ButtonToolTip uses the part after the line break.
constexpr std::array<WizardButton, 19> kButtons = {{
    {32844, Kind::UpdateWithSettings, "cvs update\nUpdate", Rule::UnderCvs, 0, 123},
    {32831, Kind::Commit, "cvs commit\nCommit", Rule::UnderCvs, 0, 105},
    {32837, Kind::QueryUpdate, "cvs commit -n\nQuery Update", Rule::UnderCvs, 0, 114},
    {32832, Kind::Diff, "cvs diff\nDiff", Rule::UnderCvs, 1, 106},
    {32836, Kind::Log, "cvs log\nLog", Rule::UnderCvs, 1, 111},
    {32841, Kind::Status, "cvs status\nStatus", Rule::UnderCvs, 1, 117},
    {32833, Kind::Edit, "cvs edit\nEdit", Rule::UnderCvs, 2, 107},
    {32840, Kind::ReservedEdit, "cvs edit -c\nReserved Edit", Rule::UnderCvs, 2, 140},
    {32842, Kind::Unedit, "cvs unedit\nUnedit", Rule::UnderCvs, 2, 120},
    {32845, Kind::Watch, "cvs watch add\nWatch", Rule::UnderCvs, 2, 124},
    {32843, Kind::ReleaseWatch, "cvs watch remove\nUnwatch", Rule::UnderCvs, 2, 115},
    {32834, Kind::Editors, "cvs editors\nEditors", Rule::UnderCvs, 2, 108},
    {32846, Kind::Watchers, "cvs watchers\nWatchers", Rule::UnderCvs, 2, 125},
    {32830, Kind::Tag, "cvs tag\nNew Tag", Rule::UnderCvs, 3, 119},
    {32839, Kind::Untag, "cvs tag -d\nDelete Tag", Rule::UnderCvs, 3, 122},
    {32835, Kind::Fork, "cvs tag -b\nFork", Rule::UnderCvs, 3, 109},
    {32828, Kind::Add, "cvs add\nAdd", Rule::AddCandidates, 4, 137},
    {32829, Kind::AddBinary, "cvs add -kb\nAdd Binary", Rule::AddCandidates, 4, 138},
    {32838, Kind::Remove, "cvs remove\nRemove", Rule::Removable, 4, 139},
}};
} // namespace

std::span<const WizardButton> WizardButtons() {
    return kButtons;
}

const WizardButton* FindWizardButton(int commandId) {
    for (const WizardButton& b : kButtons)
        if (b.commandId == commandId)
            return &b;
    return nullptr;
}

std::string ButtonToolTip(const WizardButton& button) {
    const std::size_t cut = button.text.find('\n');
    if (cut == std::string_view::npos)
        return {};
    // Takes at most 79 characters; the Diff entry gives "Diff".
    return std::string(button.text.substr(cut + 1, 79));
}

bool IsButtonEnabled(const WizardButton& button, const std::vector<unsigned>& selectedFlags) {
    // std::all_of is true for an empty range, so without this check the rules below would enable
    // their buttons with nothing selected.
    if (selectedFlags.empty())
        return false;
    const auto all = [&](auto test) {
        return std::all_of(selectedFlags.begin(), selectedFlags.end(), test);
    };
    switch (button.rule) {
    case ButtonRule::UnderCvs:
        return all([](unsigned f) { return (f & CVSFILE_UNKNOWN) == 0; });
    // An unknown and a removed row together pass. An unknown row beside one with neither bit fails
    // this rule and Removable alike, so Add and Remove are then both disabled.
    case ButtonRule::AddCandidates:
        return all([](unsigned f) { return (f & (CVSFILE_UNKNOWN | CVSFILE_REMOVED)) != 0; });
    // Stricter than UnderCvs: a removed row that is not unknown passes there but not here.
    case ButtonRule::Removable:
        return all([](unsigned f) { return (f & (CVSFILE_UNKNOWN | CVSFILE_REMOVED)) == 0; });
    }
    return false;
}

} // namespace orvix::wizard
