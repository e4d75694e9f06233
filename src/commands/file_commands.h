// What a command-table row with a command kind runs (the table in src/host/command_table.h
// says which row runs which kind).
#pragma once

#include "commands/cmd_exec.h"
#include "base/command_kind.h"

#include <string>

namespace orvix {

// A row's action: Execute with the kind, the current file (nothing for Stop) and the
// CVSShowTTY setting.
void RunFileCommand(CCmdExec& exec, CommandKind kind, const std::string& currentFile);

} // namespace orvix
