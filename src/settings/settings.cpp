#include "settings/settings.h"

#include <iterator>

namespace orvix::settings {

#define ORVIX_DEFINE_INT(name, value) int name = value;
#define ORVIX_DEFINE_STRING(name, value) std::string name = value;
ORVIX_INT_SETTINGS(ORVIX_DEFINE_INT)
ORVIX_STRING_SETTINGS(ORVIX_DEFINE_STRING)
#undef ORVIX_DEFINE_INT
#undef ORVIX_DEFINE_STRING

namespace {
// The #name part turns the variable's name into the registry value name, so renaming a setting
// also changes where it is stored.
#define ORVIX_INT_ROW(name, value) {#name, &name, value},
#define ORVIX_STRING_ROW(name, value) {#name, &name, value},
const IntSetting kIntSettings[] = {ORVIX_INT_SETTINGS(ORVIX_INT_ROW)};
const StringSetting kStringSettings[] = {ORVIX_STRING_SETTINGS(ORVIX_STRING_ROW)};
#undef ORVIX_INT_ROW
#undef ORVIX_STRING_ROW
} // namespace

const IntSetting* IntSettings(std::size_t& count) {
    count = std::size(kIntSettings);
    return kIntSettings;
}

const StringSetting* StringSettings(std::size_t& count) {
    count = std::size(kStringSettings);
    return kStringSettings;
}

void ResetSettingsToDefaults() {
    for (const auto& row : kIntSettings)
        *row.variable = row.defaultValue;
    for (const auto& row : kStringSettings)
        *row.variable = row.defaultValue;
    ForgetLoadedSettings();
}

} // namespace orvix::settings
