// The IDE commands that the executor carries out on the current file: which command-table
// row runs which command kind, and the action such a row runs. Rows of the table that are
// not listed here have no action yet.
#pragma once

#include "commands/cmd_exec.h"
#include "commands/command_kind.h"

#include <span>
#include <string>
#include <string_view>

namespace orvix {

struct FileCommandRow {
    std::string_view name; // the command table's name, without the add-in prefix
    CommandKind kind;
};

// OrvixStopCVS, OrvixUpdate, OrvixQueryUpdate, OrvixDiff, OrvixOfflineDiff, OrvixLog,
// OrvixStatus, OrvixEdit, OrvixUnedit, OrvixWatch, OrvixReleasewatch, OrvixEditors,
// OrvixWatchers, OrvixUnlock, OrvixGraph.
std::span<const FileCommandRow> FileCommandRows();

// A row's action: Execute with the kind, the current file (nothing for Stop) and the
// CVSShowTTY setting.
void RunFileCommand(CCmdExec& exec, CommandKind kind, const std::string& currentFile);

} // namespace orvix
