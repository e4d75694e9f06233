#include "commands/target_commands.h"

#include "platform/path_style.h"

#include <array>

namespace orvix {

namespace {
using K = CommandKind;
// Add takes the unknown files among the targets; it has no row of its own, since on the
// current file the Wizard offers it.
constexpr std::array<TargetCommand, 7> kCommands = {{
    {"OrvixUpdate", "&Update", K::Update},
    {"OrvixQueryUpdate", "&Query Update", K::QueryUpdate},
    {"OrvixCommit", "&Commit...", K::Commit},
    {"OrvixDiff", "&Diff...", K::Diff},
    {"OrvixStatus", "&Status", K::Status},
    {"OrvixLog", "&Log", K::Log},
    {"OrvixAddUnknown", "&Add Unknown Files...", K::Add},
}};
} // namespace

std::span<const TargetCommand> TargetCommands() {
    return kCommands;
}

const TargetCommand* FindTargetCommand(std::string_view name) {
    for (const TargetCommand& command : kCommands)
        if (platform::CompareNoCase(command.name, name) == 0)
            return &command;
    return nullptr;
}

} // namespace orvix
