// The settings store: every persistent option as a process-wide variable named by its
// registry value name, loaded once when the add-in connects and saved once when it
// disconnects. Worker threads read the variables without locking; they change only on the
// IDE's thread, a whole value at a time, while no run is active.
#pragma once

#include "settings/settings_table.h"

#include <cstddef>
#include <string>

namespace orvix::platform {
class Registry;
}

namespace orvix::settings {

#define ORVIX_DECLARE_INT(name, value) extern int name;
#define ORVIX_DECLARE_STRING(name, value) extern std::string name;
ORVIX_INT_SETTINGS(ORVIX_DECLARE_INT)
ORVIX_STRING_SETTINGS(ORVIX_DECLARE_STRING)
#undef ORVIX_DECLARE_INT
#undef ORVIX_DECLARE_STRING

struct IntSetting {
    const char* name;
    int* variable;
    int defaultValue;
};
struct StringSetting {
    const char* name;
    std::string* variable;
    const char* defaultValue;
};

// The two tables in their fixed order (43 and 22 rows).
const IntSetting* IntSettings(std::size_t& count);
const StringSetting* StringSettings(std::size_t& count);

// Puts every variable back to its compiled-in default (for tests and a fresh start).
void ResetSettingsToDefaults();

// The application name names the settings key: the add-in module's file name without its
// extension. An empty name stands for the default, "ORVIXVC8".
void SetApplicationName(std::string name);
std::string ApplicationName();
// "Software\CVSDravn\" followed by the application name, under HKEY_CURRENT_USER.
std::string SettingsKey();

// Reads both tables from the settings key: each variable takes its value when one of the
// right type exists and keeps its current value (the default) otherwise.
void LoadSettings();
void LoadSettings(platform::Registry& registry);
// Writes every row of both tables in table order, as one batch: integers as DWORD, strings
// as text. False when the batch could not be written; callers may ignore it.
bool SaveSettings();
bool SaveSettings(platform::Registry& registry);
// The same, unless the key holds every setting with its type and value already: then
// nothing is written. For the save at disconnection, which mostly changes nothing.
bool SaveChangedSettings();
bool SaveChangedSettings(platform::Registry& registry);

} // namespace orvix::settings
