// The commands offered on a list of targets (the Solution Explorer's solution, project and
// folder nodes), in menu order: each a command name (a command-table row's, or one that
// takes targets only), its menu text and the executor's kind.
#pragma once

#include "base/command_kind.h"

#include <span>
#include <string_view>

namespace orvix {

struct TargetCommand {
    std::string_view name; // without the add-in's prefix
    std::string_view text; // with "&" before the access key
    CommandKind kind;
};

std::span<const TargetCommand> TargetCommands();

// The command of that name (compared without regard to case), or null.
const TargetCommand* FindTargetCommand(std::string_view name);

} // namespace orvix
