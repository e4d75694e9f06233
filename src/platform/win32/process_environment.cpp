/*
 * Copies the process's environment into UTF-8 "NAME=value" entries and compares variable names
 * without regard to case, as Windows does.
 */
#include "platform/process_environment.h"

#include "platform/path_style.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

namespace orvix::platform {

std::vector<std::string> CopyProcessEnvironment() {
    std::vector<std::string> entries;
    wchar_t* block = ::GetEnvironmentStringsW();
    if (!block)
        return entries;
    // The block is a run of NUL-terminated strings closed by an empty one, so stepping past each
    // terminator ends at *p == 0.
    for (const wchar_t* p = block; *p; p += std::wcslen(p) + 1) {
        // The per-drive current folders ("=C:=C:\\work") are no variables.
        if (*p != L'=')
            entries.push_back(win32::Narrow(p));
    }
    ::FreeEnvironmentStringsW(block);
    return entries;
}

bool EnvironmentNamesEqual(std::string_view a, std::string_view b) {
    return CompareNoCase(a, b) == 0;
}

} // namespace orvix::platform
