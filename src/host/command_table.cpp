#include "host/command_table.h"

#include "platform/path_style.h"
#include "resources/string_table.h"

#include <array>

namespace orvix {

namespace {
constexpr std::array<CommandRow, kCommandCount> kTable = {{
    {"OrvixOptions", "", 1, 113, 420},
    {"OrvixRunWinCvs", "", 1, 116, 421},
    {"OrvixWinCvsSessionsManager", "", 0, 0, 425},
    {"OrvixWinCvsSessionsDump", "", 0, 0, 424},
    {"OrvixRunWinCvsNoFile", "", 0, 0, 421},
    {"OrvixStopCVS", "", 1, 118, 411},
    {"OrvixUpdate", "", 1, 123, 416},
    {"OrvixCommit", "", 1, 105, 397},
    {"OrvixQueryUpdate", "", 1, 114, 407},
    {"OrvixDiff", "", 1, 106, 398},
    {"OrvixOfflineDiff", "", 1, 112, 406},
    {"OrvixLog", "", 1, 111, 405},
    {"OrvixStatus", "", 1, 117, 410},
    {"OrvixEdit", "", 1, 107, 399},
    {"OrvixReservedEdit", "", 0, 0, 409},
    {"OrvixForceEdit", "", 0, 0, 401},
    {"OrvixUnedit", "", 1, 120, 413},
    {"OrvixWatch", "", 1, 124, 417},
    {"OrvixReleasewatch", "", 1, 115, 408},
    {"OrvixEditors", "", 1, 108, 400},
    {"OrvixWatchers", "", 1, 125, 418},
    {"OrvixTag", "", 1, 119, 412},
    {"OrvixUntag", "", 1, 122, 415},
    {"OrvixFork", "", 1, 109, 402},
    {"OrvixUnlock", "", 1, 121, 414},
    {"OrvixGraph", "", 1, 110, 403},
    {"OrvixWizard", "", 1, 126, 419},
}};

std::array<CommandAction, kCommandCount>& Actions() {
    static std::array<CommandAction, kCommandCount> actions;
    return actions;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return platform::CompareNoCase(a, b) == 0;
}
} // namespace

std::size_t CommandCount() {
    return kTable.size();
}

const CommandRow& CommandAt(std::size_t index) {
    return kTable.at(index);
}

std::string FullCommandName(const CommandRow& row) {
    std::string name(kAddInProgId);
    name += '.';
    name += row.name;
    return name;
}

int FindCommand(std::string_view fullName) {
    // "ProgID." then the row name; compare in two pieces to avoid building every name.
    const std::size_t prefix = kAddInProgId.size() + 1;
    if (fullName.size() <= prefix || fullName[kAddInProgId.size()] != '.' ||
        !EqualsNoCase(fullName.substr(0, kAddInProgId.size()), kAddInProgId))
        return -1;
    std::string_view name = fullName.substr(prefix);
    for (std::size_t i = 0; i < kTable.size(); ++i)
        if (EqualsNoCase(name, kTable[i].name))
            return static_cast<int>(i);
    return -1;
}

std::string ResourceField(std::string_view text, int field) {
    std::size_t pos = 0;
    for (int i = 0; i < field; ++i) {
        pos = text.find('\n', pos);
        if (pos == std::string_view::npos)
            return {};
        ++pos;
    }
    std::size_t end = text.find('\n', pos);
    return std::string(text.substr(pos, end == std::string_view::npos ? end : end - pos));
}

CommandTexts LoadCommandTexts(const CommandRow& row) {
    std::string_view text = resources::LoadStringResource(row.stringId);
    return {ResourceField(text, 1), ResourceField(text, 2), ResourceField(text, 3)};
}

void SetCommandAction(std::size_t index, CommandAction action) {
    Actions().at(index) = std::move(action);
}

const CommandAction& CommandActionAt(std::size_t index) {
    return Actions().at(index);
}

} // namespace orvix
