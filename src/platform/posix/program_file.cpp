/*
 * Sorts a path with stat, which follows links, and then access; a stat that fails for whatever
 * reason counts as Missing, not NotExecutable.
 */
#include "platform/program_file.h"

#include <sys/stat.h>
#include <unistd.h>

namespace orvix::platform {

ProgramFileKind GetProgramFileKind(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return ProgramFileKind::Missing;
    if (!S_ISREG(info.st_mode) || ::access(path.c_str(), X_OK) != 0)
        return ProgramFileKind::NotExecutable;
    return ProgramFileKind::Executable;
}

} // namespace orvix::platform
