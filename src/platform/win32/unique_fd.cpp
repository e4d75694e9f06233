#include "platform/unique_fd.h"

#include <windows.h>

namespace orvix::platform {

void UniqueFd::reset(FileHandle fd) {
    if (valid() && fd_ != fd)
        ::CloseHandle(reinterpret_cast<HANDLE>(fd_));
    fd_ = fd;
}

bool MakePipe(UniqueFd& readEnd, UniqueFd& writeEnd) {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    // Not inheritable: Spawn hands a child only the ends it is given.
    if (!::CreatePipe(&read, &write, nullptr, 0))
        return false;
    readEnd.reset(reinterpret_cast<FileHandle>(read));
    writeEnd.reset(reinterpret_cast<FileHandle>(write));
    return true;
}

} // namespace orvix::platform
