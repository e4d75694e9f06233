/*
 * Asks the workspace interface for the active file's path; a null interface gives an empty string.
 */
#include "commands/current_file.h"

#include "wwhiz_interface.h"

namespace orvix {

std::string GetCurrentFile(wwhiz::WWhizInterface* workspace) {
    std::string file;
    if (workspace)
        workspace->GetCurrentFilename(file);
    return file;
}

} // namespace orvix
