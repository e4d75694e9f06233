/*
 * Holds the fixed table of the add-in's commands and the lookups on it. A command is found by its
 * position or by its full name, and RunCommandRow then calls the action in its row. The action
 * receives the row itself, which lets many rows share RunKindAction and differ by their kind. The
 * table is constant, so the lookups need no lock.
 */
#include "host/command_table.h"

#include "host/row_actions.h"
#include "platform/path_style.h"
#include "resources/string_table.h"

#include <array>

namespace orvix {

namespace {
using K = CommandKind;
// Position is identity here, so a new command goes at the end and kCommandCount grows with it.
// Rows without a kind bring an action of their own. The rows for ReservedEdit and ForceEdit have a
// kind but a null action, so RunCommandRow does nothing for them.
constexpr std::array<CommandRow, kCommandCount> kTable = {{
    // index, name, second, button, bitmap, string, kind, action
    {0, "OrvixOptions", "", 1, 113, 420, std::nullopt, &ShowOptionsAction},
    {1, "OrvixRunWinCvs", "", 1, 116, 421, std::nullopt, &RunWinCvsAction},
    {2, "OrvixWinCvsSessionsManager", "", 0, 0, 425, std::nullopt, &WinCvsSessionsManagerAction},
    {3, "OrvixWinCvsSessionsDump", "", 0, 0, 424, std::nullopt, &WinCvsSessionsDumpAction},
    {4, "OrvixRunWinCvsNoFile", "", 0, 0, 421, std::nullopt, &RunWinCvsNoFileAction},
    {5, "OrvixStopCVS", "", 1, 118, 411, K::Stop, &RunKindAction},
    {6, "OrvixUpdate", "", 1, 123, 416, K::Update, &RunKindAction},
    {7, "OrvixCommit", "", 1, 105, 397, K::Commit, &RunKindAction},
    {8, "OrvixQueryUpdate", "", 1, 114, 407, K::QueryUpdate, &RunKindAction},
    {9, "OrvixDiff", "", 1, 106, 398, K::Diff, &RunKindAction},
    {10, "OrvixOfflineDiff", "", 1, 112, 406, K::OfflineDiff, &RunKindAction},
    {11, "OrvixLog", "", 1, 111, 405, K::Log, &RunKindAction},
    {12, "OrvixStatus", "", 1, 117, 410, K::Status, &RunKindAction},
    {13, "OrvixEdit", "", 1, 107, 399, K::Edit, &RunKindAction},
    {14, "OrvixReservedEdit", "", 0, 0, 409, K::ReservedEdit, nullptr},
    {15, "OrvixForceEdit", "", 0, 0, 401, K::ForceEdit, nullptr},
    {16, "OrvixUnedit", "", 1, 120, 413, K::Unedit, &RunKindAction},
    {17, "OrvixWatch", "", 1, 124, 417, K::Watch, &RunKindAction},
    {18, "OrvixReleasewatch", "", 1, 115, 408, K::ReleaseWatch, &RunKindAction},
    {19, "OrvixEditors", "", 1, 108, 400, K::Editors, &RunKindAction},
    {20, "OrvixWatchers", "", 1, 125, 418, K::Watchers, &RunKindAction},
    {21, "OrvixTag", "", 1, 119, 412, K::Tag, &RunKindAction},
    {22, "OrvixUntag", "", 1, 122, 415, K::Untag, &RunKindAction},
    {23, "OrvixFork", "", 1, 109, 402, K::Fork, &RunKindAction},
    {24, "OrvixUnlock", "", 1, 121, 414, K::Unlock, &RunKindAction},
    {25, "OrvixGraph", "", 1, 110, 403, K::Graph, &RunKindAction},
    {26, "OrvixWizard", "", 1, 126, 419, std::nullopt, &OpenWizardAction},
    // Ours, after the 27 that every IDE knows by their place.
    {27, "OrvixLogin", "", 1, 141, 429, K::Login, &RunKindAction},
    {28, "OrvixLogout", "", 1, 142, 430, K::Logout, &RunKindAction},
    {29, "OrvixCheckout", "", 1, 143, 431, std::nullopt, &CheckoutAction},
    {30, "OrvixAnnotate", "", 1, 144, 432, K::Annotate, &AnnotateAction},
}};

constexpr bool IndicesMatchPositions() {
    for (std::size_t i = 0; i < kTable.size(); ++i)
        if (kTable[i].index != i)
            return false;
    return true;
}
// Stops the build when a row is inserted or moved without renumbering; FindCommand returns a
// position and CommandAt takes one, so both rely on this match.
static_assert(IndicesMatchPositions(), "a row's index is its position");

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return platform::CompareNoCase(a, b) == 0;
}
} // namespace

// The span refers to the static table and stays valid for the whole run of the program.
std::span<const CommandRow> CommandRows() {
    return kTable;
}

std::size_t CommandCount() {
    return kTable.size();
}

// at() throws std::out_of_range for a position past the end. A -1 from FindCommand must be caught
// before this call, since as an unsigned index it is far out of range.
const CommandRow& CommandAt(std::size_t index) {
    return kTable.at(index);
}

// FindCommand takes such a name apart again, so both must keep to the same form: the ProgID, one
// period, the row name.
std::string FullCommandName(const CommandRow& row) {
    std::string name(kAddInProgId);
    name += '.';
    name += row.name;
    return name;
}

int FindCommand(std::string_view fullName) {
    // "ProgID." then the row name; compare in two pieces to avoid building every name.
    const std::size_t prefix = kAddInProgId.size() + 1;
    // The length is tested first, so that reading the period stays within the name and at least
    // one character is left for the row name.
    if (fullName.size() <= prefix || fullName[kAddInProgId.size()] != '.' ||
        !EqualsNoCase(fullName.substr(0, kAddInProgId.size()), kAddInProgId))
        return -1;
    std::string_view name = fullName.substr(prefix);
    // Names must match in full apart from case, so "OrvixRunWinCvs" finds row 1 and not row 4,
    // whose name merely begins the same way.
    for (std::size_t i = 0; i < kTable.size(); ++i)
        if (EqualsNoCase(name, kTable[i].name))
            return static_cast<int>(i);
    return -1;
}

// Fields are counted from 0 and separated by line ends. In "a\nb\nc", field 1 starts behind the
// first line end at position 2 and stops at position 3, giving "b"; field 3 does not exist and
// gives an empty string.
std::string ResourceField(std::string_view text, int field) {
    std::size_t pos = 0;
    for (int i = 0; i < field; ++i) {
        pos = text.find('\n', pos);
        if (pos == std::string_view::npos)
            return {};
        ++pos;
    }
    // The last field needs no line end: npos as the length takes everything up to the end of the
    // text.
    std::size_t end = text.find('\n', pos);
    return std::string(text.substr(pos, end == std::string_view::npos ? end : end - pos));
}

CommandTexts LoadCommandTexts(const CommandRow& row) {
    std::string_view text = resources::LoadStringResource(row.stringId);
    // Field 0 of the resource is passed over. A resource with fewer fields leaves the later texts
    // empty.
    return {ResourceField(text, 1), ResourceField(text, 2), ResourceField(text, 3)};
}

void RunCommandRow(CCommands& commands, const CommandRow& row) {
    if (row.action)
        row.action(commands, row);
}

} // namespace orvix
