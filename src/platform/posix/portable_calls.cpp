#include "platform/portable_calls.h"

#include <cstring>
#include <malloc.h>
#include <string.h>
#include <strings.h>
#include <time.h>

namespace orvix::platform {

namespace {
// strerror_r comes in two flavours; these overloads accept whichever the C library declares.
[[maybe_unused]] const char* PickMessage(int result, const char* buffer) {
    return result == 0 ? buffer : "";
}
[[maybe_unused]] const char* PickMessage(const char* result, const char*) {
    return result ? result : "";
}
} // namespace

std::tm LocalTime(std::time_t moment) {
    std::tm local{};
    if (!::localtime_r(&moment, &local))
        local = std::tm{};
    return local;
}

const char* SignalName(int signo) {
    return ::sigabbrev_np(signo);
}

void SecureZero(void* data, std::size_t size) {
    ::explicit_bzero(data, size);
}

std::string SystemMessage(int code) {
    char buffer[256] = {};
    const char* message = PickMessage(strerror_r(code, buffer, sizeof buffer), buffer);
    // glibc answers unknown codes with "Unknown error N": that is no message text.
    if (std::strncmp(message, "Unknown error", 13) == 0)
        return {};
    return message;
}

void ReleaseFreeHeapMemory() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

} // namespace orvix::platform
