// Loading and saving the settings tables on the registry, under the application's key.
#include "settings/settings.h"

#include "platform/registry/registry.h"
#include "settings/list_merge.h"

#include <cstdint>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// The values as this process last loaded or saved them; what differs from them is what it
// changed. Unknown before the first load (and after a reset): a save then writes every row.
struct Baseline {
    bool known = false;
    std::vector<int> ints;
    std::vector<std::string> strings;
};
std::mutex gBaselineMutex;
Baseline gBaseline;

void RememberBaseline() {
    std::lock_guard lock(gBaselineMutex);
    std::size_t count = 0;
    const IntSetting* ints = IntSettings(count);
    gBaseline.ints.assign(count, 0);
    for (std::size_t i = 0; i < count; ++i)
        gBaseline.ints[i] = *ints[i].variable;
    const StringSetting* strings = StringSettings(count);
    gBaseline.strings.assign(count, {});
    for (std::size_t i = 0; i < count; ++i)
        gBaseline.strings[i] = *strings[i].variable;
    gBaseline.known = true;
}

// A remembered list: its entries are merged with the stored ones rather than replaced.
bool IsRememberedList(const char* name) {
    return std::string_view(name).starts_with("MRU");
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
    RememberBaseline();
}

void ForgetLoadedSettings() {
    std::lock_guard lock(gBaselineMutex);
    gBaseline = Baseline{};
}

bool SaveSettings(platform::Registry& registry) {
    std::string ignored;
    return SaveSettings(registry, ignored);
}

bool SaveSettings(std::string& error) {
    return SaveSettings(platform::Registry::Default(), error);
}

bool SaveSettings(platform::Registry& registry, std::string& error) {
    using platform::Hive;
    using platform::RegValueType;
    const std::string key = SettingsKey();
    Baseline base;
    {
        std::lock_guard lock(gBaselineMutex);
        base = gBaseline;
    }
    std::size_t intCount = 0, stringCount = 0;
    const IntSetting* ints = IntSettings(intCount);
    const StringSetting* strings = StringSettings(stringCount);
    // Writes (or, with dryRun, only finds) what differs: the values this process changed,
    // and the ones the key lacks or holds with another type.
    std::vector<std::pair<std::size_t, std::string>> merged;
    auto apply = [&](const StoredValues& stored, bool dryRun) {
        bool any = false;
        for (std::size_t i = 0; i < intCount; ++i) {
            const bool changed = !base.known || base.ints[i] != *ints[i].variable;
            if (!changed && FindStored(stored, ints[i].name, RegValueType::Dword))
                continue;
            any = true;
            if (!dryRun)
                registry.SetDword(Hive::CurrentUser, key, ints[i].name,
                                  static_cast<std::uint32_t>(*ints[i].variable));
        }
        for (std::size_t i = 0; i < stringCount; ++i) {
            const bool changed = !base.known || base.strings[i] != *strings[i].variable;
            const auto* current = FindStored(stored, strings[i].name, RegValueType::String);
            if (!changed && current)
                continue;
            any = true;
            if (dryRun)
                continue;
            std::string value = *strings[i].variable;
            if (changed && base.known && current && IsRememberedList(strings[i].name)) {
                value = MergeRememberedList(base.strings[i], value, current->text);
                merged.emplace_back(i, value);
            }
            registry.SetString(Hive::CurrentUser, key, strings[i].name, value);
        }
        return any;
    };
    // A read costs far less than a write transaction, which waits for every other writer.
    if (!apply(ReadStoredValues(registry), true))
        return true;
    // Read again inside the write transaction: no other process writes between this read
    // and the writes that depend on it.
    platform::Registry::Batch batch(registry);
    const bool wrote = apply(ReadStoredValues(registry), false);
    if (!batch.Commit() || (wrote && !registry.WriteProblem().empty())) {
        error = registry.WriteProblem();
        if (error.empty())
            error = registry.LastError();
        if (error.empty())
            error = "the registry file \"" + registry.path() + "\" did not take the changes";
        return false;
    }
    // This process now holds what it stored, others' remembered entries included.
    for (auto& [index, value] : merged)
        *strings[index].variable = std::move(value);
    RememberBaseline();
    return true;
}

bool SaveChangedSettings(platform::Registry& registry) {
    return SaveSettings(registry);
}

} // namespace orvix::settings
