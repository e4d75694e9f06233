/*
 * Passes a command kind to the executor, with an empty file name for Stop.
 */
#include "commands/file_commands.h"

#include "settings/settings.h"

namespace orvix {

void RunFileCommand(CCmdExec& exec, CommandKind kind, const std::string& currentFile) {
    exec.Execute(kind, kind == CommandKind::Stop ? std::string() : currentFile,
                 settings::CVSShowTTY);
}

} // namespace orvix
