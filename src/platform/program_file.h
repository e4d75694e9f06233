// What kind of file a path names, as far as starting it as a program goes. Any thread.
#pragma once

#include <string>

namespace orvix::platform {

enum class ProgramFileKind {
    Missing,       // nothing (or nothing reachable) at the path
    NotExecutable, // a folder, a device, or a file without the execute permission for us
    Executable,    // a regular file we may execute
};

[[nodiscard]] ProgramFileKind GetProgramFileKind(const std::string& path);

} // namespace orvix::platform
