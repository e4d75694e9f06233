// The settings store: every persistent option as a process-wide variable named by its
// registry value name, loaded when the add-in connects and saved when it disconnects (and
// when a dialog's values must not wait for that). A save writes what this process changed
// since it loaded or last saved, and only that, so that processes sharing the registry do
// not undo each other's changes. Worker threads read the variables without locking; they
// change only on the IDE's thread, a whole value at a time, while no run is active.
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

// The two tables in their fixed order (45 and 23 rows: the original add-in's 43 integers and
// 22 strings, then the checks before a commit and the watched files' question, and the Check
// Out dialog's remembered CVSROOTs).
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
// right type exists and keeps its current value (the default) otherwise. What it read is
// remembered as the state later saves compare with.
void LoadSettings();
void LoadSettings(platform::Registry& registry);
// Forgets what was loaded: the next save writes every row (ResetSettingsToDefaults does it).
void ForgetLoadedSettings();
// Writes, in table order and as one transaction, every value that changed since the last
// load or save, and every value the key lacks or holds with another type; integers as
// DWORD, strings as text. A remembered list (MRU...) that changed is merged with the list
// stored now (MergeRememberedList), and the variable takes the merged list. Before any load
// every row is written. Nothing is written, not even a transaction begun, when nothing
// differs. False when the changes did not reach the registry file, with the reason in error.
bool SaveSettings();
bool SaveSettings(platform::Registry& registry);
bool SaveSettings(std::string& error);
bool SaveSettings(platform::Registry& registry, std::string& error);
// The same as SaveSettings, for the save at disconnection.
bool SaveChangedSettings();
bool SaveChangedSettings(platform::Registry& registry);

} // namespace orvix::settings
