/*
 * Builds one line of text; code 2 with a null context starts "Error[2]: " and ends ", in:
 * Unspecified".
 */
#include "platform/system_error.h"

#include "platform/portable_calls.h"

namespace orvix::platform {

std::string FormatSystemError(int code, const char* context) {
    std::string text = "Error[" + std::to_string(code) + "]: " + SystemMessage(code) + ", in: ";
    text += context ? context : "Unspecified";
    return text;
}

} // namespace orvix::platform
