#include "platform/program_file.h"

#include "platform/path_style.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

namespace orvix::platform {

// A program that CreateProcess starts by itself is an .exe or .com file; a batch file
// would need cmd.exe, and nothing is started through a shell.
ProgramFileKind GetProgramFileKind(const std::string& path) {
    if (path.empty())
        return ProgramFileKind::Missing;
    const DWORD attributes = ::GetFileAttributesW(win32::Widen(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return ProgramFileKind::Missing;
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
        return ProgramFileKind::NotExecutable;
    const std::string_view name(path);
    const bool program =
        name.size() > 4 && (CompareNoCase(name.substr(name.size() - 4), ".exe") == 0 ||
                            CompareNoCase(name.substr(name.size() - 4), ".com") == 0);
    return program ? ProgramFileKind::Executable : ProgramFileKind::NotExecutable;
}

} // namespace orvix::platform
