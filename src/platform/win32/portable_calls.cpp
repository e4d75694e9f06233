/*
 * Windows versions of small system calls: local time, wiping memory and the text of an error code.
 * Where nothing is done here, the function is empty or returns null.
 */
#include "platform/portable_calls.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

namespace orvix::platform {

std::tm LocalTime(std::time_t moment) {
    std::tm local{};
    if (::localtime_s(&local, &moment) != 0)
        local = std::tm{};
    return local;
}

const char* SignalName(int) {
    return nullptr;
}

void SecureZero(void* data, std::size_t size) {
    ::SecureZeroMemory(data, size);
}

std::string SystemMessage(int code) {
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0 || !buffer)
        return {};
    std::wstring wide(buffer, length);
    ::LocalFree(buffer);
    // System messages end in a line break, which would split the caller's line: "Access is
    // denied.\r\n" becomes "Access is denied."
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' '))
        wide.pop_back();
    return win32::Narrow(wide);
}

void ReleaseFreeHeapMemory() {}

} // namespace orvix::platform
