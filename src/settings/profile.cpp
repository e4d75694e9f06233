/*
 * Reads and writes single values under the current user's settings key, straight on the default
 * registry. The settings variables are not touched, so a value written here reaches them only at a
 * later load, and a later save of the settings can overwrite it.
 */
#include "settings/profile.h"

#include "platform/registry/registry.h"
#include "settings/settings.h"

namespace orvix::settings {

namespace {
// An empty section must not leave a trailing backslash. With the default application name, section
// "Recent" gives "Software\CVSDravn\ORVIXVC8\Recent".
std::string SectionKey(const std::string& section) {
    return section.empty() ? SettingsKey() : SettingsKey() + "\\" + section;
}
} // namespace

int GetProfileInt(const std::string& section, const std::string& entry, int def) {
    auto value = platform::Registry::Default().GetValue(platform::Hive::CurrentUser,
                                                        SectionKey(section), entry);
    // A value of another type is treated like a missing one; no text is converted to a number.
    if (!value || value->type != platform::RegValueType::Dword)
        return def;
    // Undoes the cast in WriteProfileInt: -1 is stored as 4294967295 and comes back as -1.
    return static_cast<int>(value->dword);
}

std::string GetProfileString(const std::string& section, const std::string& entry,
                             const std::string& def) {
    auto value = platform::Registry::Default().GetValue(platform::Hive::CurrentUser,
                                                        SectionKey(section), entry);
    if (!value || value->type != platform::RegValueType::String)
        return def;
    return value->text;
}

bool WriteProfileInt(const std::string& section, const std::string& entry, int value) {
    return platform::Registry::Default().SetDword(platform::Hive::CurrentUser, SectionKey(section),
                                                  entry, static_cast<std::uint32_t>(value));
}

bool WriteProfileString(const std::string& section, const std::string& entry,
                        const std::string& value) {
    return platform::Registry::Default().SetString(platform::Hive::CurrentUser, SectionKey(section),
                                                   entry, value);
}

} // namespace orvix::settings
