// Loading and saving the settings tables on the registry, under the application's key.
#include "settings/settings.h"

#include "platform/registry/registry.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace orvix::settings {

namespace {
constexpr const char* kDefaultApplicationName = "ORVIXVC8";
constexpr const char* kCompanyKey = "Software\\CVSDravn\\";

// Guards gApplicationName, which SetApplicationName may replace while another thread asks for the
// key.
std::mutex gNameMutex;
std::string gApplicationName = kDefaultApplicationName;
// Registry value names ignore case, while the map compares exactly, so both the stored names and
// the names looked up pass through here. Only A to Z are folded, independent of the locale.
std::string FoldCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The values of the settings key by their case-folded names, in one read.
using StoredValues = std::unordered_map<std::string, platform::RegValue>;

StoredValues ReadStoredValues(platform::Registry& registry) {
    StoredValues stored;
    // Should two names fold to the same text, emplace keeps the first one and ignores the later.
    for (auto& [name, value] : registry.EnumValues(platform::Hive::CurrentUser, SettingsKey()))
        stored.emplace(FoldCase(name), std::move(value));
    return stored;
}

// A value of the wrong type counts as absent: loading then keeps the variable as it is, and the
// comparison before a save reports a difference. The pointer refers into the map and is valid only
// as long as the map is.
const platform::RegValue* FindStored(const StoredValues& stored, const char* name,
                                     platform::RegValueType type) {
    auto found = stored.find(FoldCase(name));
    return found != stored.end() && found->second.type == type ? &found->second : nullptr;
}

// True when the key holds every setting with its type and its current value.
bool StoredAsNow(platform::Registry& registry) {
    using platform::RegValueType;
    // Only the rows of the two tables are compared, so extra values under the key do not cause a
    // save.
    const StoredValues stored = ReadStoredValues(registry);
    std::size_t count = 0;
    const IntSetting* ints = IntSettings(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto* value = FindStored(stored, ints[i].name, RegValueType::Dword);
        // Compares in the stored form: a variable holding -1 matches the DWORD 4294967295.
        if (!value || value->dword != static_cast<std::uint32_t>(*ints[i].variable))
            return false;
    }
    // Sets count anew for the strings; the loop below must not run with the number of integer
    // rows.
    const StringSetting* strings = StringSettings(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto* value = FindStored(stored, strings[i].name, RegValueType::String);
        if (!value || value->text != *strings[i].variable)
            return false;
    }
    return true;
}
} // namespace

void SetApplicationName(std::string name) {
    std::lock_guard lock(gNameMutex);
    gApplicationName = name.empty() ? kDefaultApplicationName : std::move(name);
}

std::string ApplicationName() {
    // The returned copy is made before the lock is released, so the caller's string is unaffected
    // by a later SetApplicationName.
    std::lock_guard lock(gNameMutex);
    return gApplicationName;
}

std::string SettingsKey() {
    return kCompanyKey + ApplicationName();
}

void LoadSettings() {
    LoadSettings(platform::Registry::Default());
}

bool SaveSettings() {
    return SaveSettings(platform::Registry::Default());
}

bool SaveChangedSettings() {
    return SaveChangedSettings(platform::Registry::Default());
}

void LoadSettings(platform::Registry& registry) {
    using platform::RegValueType;
    // All lookups below use this one snapshot, so the registry is not asked again for each
    // setting.
    const StoredValues stored = ReadStoredValues(registry);

    std::size_t count = 0;
    const IntSetting* ints = IntSettings(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (const auto* value = FindStored(stored, ints[i].name, RegValueType::Dword))
            *ints[i].variable = static_cast<int>(value->dword);
    }
    const StringSetting* strings = StringSettings(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (const auto* value = FindStored(stored, strings[i].name, RegValueType::String))
            *strings[i].variable = value->text;
    }
}

bool SaveSettings(platform::Registry& registry) {
    using platform::Hive;
    // Taken once, so every row goes to the same key even if the application name changes during
    // the save.
    const std::string key = SettingsKey();
    // The batch has to be open before the first write, so that the integers and strings below
    // belong to it and Commit gives one result for both tables.
    platform::Registry::Batch batch(registry);
    std::size_t count = 0;
    const IntSetting* ints = IntSettings(count);
    for (std::size_t i = 0; i < count; ++i)
        registry.SetDword(Hive::CurrentUser, key, ints[i].name,
                          static_cast<std::uint32_t>(*ints[i].variable));
    const StringSetting* strings = StringSettings(count);
    for (std::size_t i = 0; i < count; ++i)
        registry.SetString(Hive::CurrentUser, key, strings[i].name, *strings[i].variable);
    return batch.Commit();
}

bool SaveChangedSettings(platform::Registry& registry) {
    // A read costs far less than a write transaction, which waits for every other writer.
    if (StoredAsNow(registry))
        return true;
    // One differing value is enough to write all rows of both tables again, not just the changed
    // one.
    return SaveSettings(registry);
}

} // namespace orvix::settings
