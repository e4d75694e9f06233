// The application's profile functions: integer and text values under the settings key of
// the process-wide registry. The section is a subkey of the settings key; the empty section
// is the settings key itself, where all settings live.
#pragma once

#include <string>

namespace orvix::settings {

// The stored integer, or def when the value is missing or not an integer.
int GetProfileInt(const std::string& section, const std::string& entry, int def);
// The stored text, or def when the value is missing or not a text.
std::string GetProfileString(const std::string& section, const std::string& entry,
                             const std::string& def = {});
// True when the value was written.
bool WriteProfileInt(const std::string& section, const std::string& entry, int value);
bool WriteProfileString(const std::string& section, const std::string& entry,
                        const std::string& value);

} // namespace orvix::settings
