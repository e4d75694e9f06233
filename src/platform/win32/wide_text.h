// UTF-8 to UTF-16 and back, for the Windows calls that take and give wide texts.
#pragma once

#include <string>
#include <string_view>

namespace orvix::platform::win32 {

// Invalid input becomes U+FFFD, never an error.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

} // namespace orvix::platform::win32
