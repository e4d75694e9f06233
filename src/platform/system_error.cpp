#include "platform/system_error.h"

#include <cstdio>
#include <cstring>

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

std::string FormatSystemError(int code, const char* context) {
    char buffer[256] = {};
    const char* message = PickMessage(strerror_r(code, buffer, sizeof buffer), buffer);
    // glibc answers unknown codes with "Unknown error N": that is no message text.
    if (std::strncmp(message, "Unknown error", 13) == 0)
        message = "";
    std::string text = "Error[" + std::to_string(code) + "]: " + message + ", in: ";
    text += context ? context : "Unspecified";
    return text;
}

} // namespace orvix::platform
