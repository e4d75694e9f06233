// The one shape of a system error message: "Error[code]: text, in: context".
#pragma once

#include <string>

namespace orvix::platform {

// Formats an errno value with the system's message text. A null context reads "Unspecified".
// A code the system has no text for gives an empty message part. Never fails.
std::string FormatSystemError(int code, const char* context = nullptr);

} // namespace orvix::platform
