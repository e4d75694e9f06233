// Keys and values of the registry in the system's own registry. A Registry with an empty
// path is the system's hives themselves; one with a path (a test's, or $ORVIX_REGISTRY)
// keeps its three hives apart, under HKEY_CURRENT_USER\Software\Orvix\Registries\<path>.
#include "platform/registry/registry.h"
#include "platform/registry/registry_impl.h"

#include "platform/path_style.h"
#include "platform/portable_calls.h"
#include "platform/win32/unique_key.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace orvix::platform {

namespace {
using win32::Narrow;
using win32::UniqueKey;
using win32::Widen;

struct HiveRow {
    Hive hive;
    const char* name;
    const char* shortName;
    HKEY root;
};

// The order matters: RowOf falls back to the second row, HKEY_CURRENT_USER, for a hive that is not
// listed.
const HiveRow kHives[] = {
    {Hive::ClassesRoot, "HKEY_CLASSES_ROOT", "HKCR", HKEY_CLASSES_ROOT},
    {Hive::CurrentUser, "HKEY_CURRENT_USER", "HKCU", HKEY_CURRENT_USER},
    {Hive::LocalMachine, "HKEY_LOCAL_MACHINE", "HKLM", HKEY_LOCAL_MACHINE},
};

const HiveRow& RowOf(Hive hive) {
    for (const auto& row : kHives)
        if (row.hive == hive)
            return row;
    return kHives[1];
}

// The longest key name the registry takes.
constexpr std::size_t kMaxKeyName = 255;

// The key of a registry of its own, named after its path: a backslash cannot be in a
// name, and a path too long for one is named by its hash.
std::string PrivateKeyName(const std::string& path) {
    // A path "C:\tmp\reg" gives the single key name "C:/tmp/reg"; left alone, its backslashes
    // would make three nested keys. The hash is taken from the path as it was passed in, before
    // the replacement.
    std::string name = path;
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.size() > kMaxKeyName) {
        char hash[32];
        std::snprintf(hash, sizeof hash, "%016zx", std::hash<std::string>{}(path));
        name = std::string("hashed-") + hash;
    }
    return name;
}

// Where a hive lies: a root key and the path below it ("" for the root itself).
struct Location {
    HKEY root;
    std::wstring key;
};

// With an empty registry path, LocalMachine and the key parts A and B give HKEY_LOCAL_MACHINE and
// "A\B". With the registry path "t" they give HKEY_CURRENT_USER and
// "Software\Orvix\Registries\t\HKEY_LOCAL_MACHINE\A\B", so the system's own hive is not touched.
Location Locate(const std::string& registryPath, Hive hive, const std::string& key) {
    const HiveRow& row = RowOf(hive);
    std::string full;
    HKEY root = row.root;
    if (!registryPath.empty()) {
        root = HKEY_CURRENT_USER;
        full = "Software\\Orvix\\Registries\\" + PrivateKeyName(registryPath) + "\\" + row.name;
    }
    for (const std::string& part : SplitKeyPath(key))
        full += (full.empty() ? "" : "\\") + part;
    return {root, Widen(full)};
}

// A failed open gives an empty key, whatever the reason: callers cannot tell a missing key from
// one they may not read.
UniqueKey OpenKey(const Location& where, REGSAM access) {
    UniqueKey key;
    if (::RegOpenKeyExW(where.root, where.key.c_str(), 0, access, key.receive()) != ERROR_SUCCESS)
        key.Reset();
    return key;
}

// Opens the key when it exists, else creates it along with the missing keys above it. The status
// is handed back so that the caller can turn it into an error text.
UniqueKey CreateKeyAt(const Location& where, LSTATUS& status) {
    UniqueKey key;
    status = ::RegCreateKeyExW(where.root, where.key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                               KEY_READ | KEY_WRITE, nullptr, key.receive(), nullptr);
    if (status != ERROR_SUCCESS)
        key.Reset();
    return key;
}

// The same limit as the file store's, and as the system's own.
std::string DepthProblem(const std::string& key) {
    const std::size_t depth = SplitKeyPath(key).size();
    if (depth <= kMaxKeyDepth)
        return {};
    return "the key is " + std::to_string(depth) + " levels deep; at most " +
           std::to_string(kMaxKeyDepth) + " are allowed";
}

// Asks for type and size first, then reads the data. Another process may change the value between
// the two calls, so the type is checked again after the second, and a value that no longer fits is
// reported as absent.
std::optional<RegValue> ReadValue(HKEY key, const std::wstring& name) {
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    if (type == REG_DWORD) {
        DWORD value = 0;
        size = sizeof value;
        if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value),
                               &size) != ERROR_SUCCESS ||
            type != REG_DWORD)
            return std::nullopt;
        return RegValue::Dword(value);
    }
    if (type != REG_SZ)
        return std::nullopt; // a type this registry does not keep
    // One character more than the stored size: "abc" with its terminator is 8 bytes, so the buffer
    // holds 5 characters. After the read, size is 8 again, the text is cut to 4 characters and the
    // terminator is dropped, leaving 3. Text stored without a terminator keeps its last character.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                           &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return std::nullopt;
    text.resize(size / sizeof(wchar_t));
    // The stored terminator is not part of the text (a NUL inside it is).
    if (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return RegValue::String(Narrow(text));
}

std::vector<std::string> SubkeyNames(HKEY key) {
    std::vector<std::string> names;
    wchar_t name[kMaxKeyName + 1];
    for (DWORD index = 0;; ++index) {
        // The call replaces length with the name's length without the terminator, so it is set
        // back to the full buffer size for each key.
        DWORD length = static_cast<DWORD>(std::size(name));
        if (::RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        names.push_back(Narrow(std::wstring_view(name, length)));
    }
    // Without regard to case first, as the registry compares names.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // Names equal but for case are ordered by their bytes, so the result does not depend on
        // the order the system lists them in.
        const int order = CompareNoCase(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

std::vector<std::pair<std::string, RegValue>> ValuesIn(HKEY key) {
    std::vector<std::pair<std::string, RegValue>> values;
    DWORD maxName = 0;
    if (::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           &maxName, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return values;
    // maxName does not count the terminator, hence the extra character.
    std::wstring name(maxName + 1, L'\0');
    for (DWORD index = 0;; ++index) {
        DWORD length = static_cast<DWORD>(name.size());
        if (::RegEnumValueW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        const std::wstring valueName(name.data(), length);
        // Values of types that ReadValue does not take are left out of the list, as is one deleted
        // since it was enumerated. The list keeps the system's order; only subkeys are sorted.
        if (auto value = ReadValue(key, valueName))
            values.emplace_back(Narrow(valueName), std::move(*value));
    }
    return values;
}
} // namespace

const char* HiveName(Hive hive) {
    return RowOf(hive).name;
}

bool ParseHiveName(const std::string& name, Hive& hive) {
    // Takes the long and the short name in any case, "hkcu" as well as "HKEY_CURRENT_USER". On an
    // unknown name hive is left as it was.
    for (const auto& row : kHives) {
        if (CompareNoCase(name, row.name) == 0 || CompareNoCase(name, row.shortName) == 0) {
            hive = row.hive;
            return true;
        }
    }
    return false;
}

std::string DefaultPathFromEnvironment() {
    const wchar_t* value = ::_wgetenv(L"ORVIX_REGISTRY");
    // With the variable unset the path is empty, which selects the system's own hives.
    return value ? Narrow(value) : std::string();
}

// ---- Impl ----

void Registry::Impl::Open(const std::string& file) {
    // The ids handed out so far stand for keys under the old path, so they are dropped with it.
    path = file;
    walked.clear();
}

// Takes the lock and keeps it until the matching EndRead. Ids from FindKey and SubkeysOf stay good
// until the outermost read ends, when walked is cleared.
void Registry::Impl::BeginRead() {
    mutex.lock();
    ++readDepth;
}

void Registry::Impl::EndRead() {
    if (--readDepth == 0)
        walked.clear();
    mutex.unlock();
}

// The system's registry has no transactions: a batch holds the lock and reports whether
// every write inside it succeeded.
void Registry::Impl::BeginBatch() {
    mutex.lock();
    // Only the outermost batch clears the failure flag; a nested one must not hide a write that
    // has already failed.
    if (++batchDepth == 1)
        batchFailed = false;
}

bool Registry::Impl::CommitBatch() {
    // Read before the reset below. A failure inside a nested batch makes that commit return false
    // and the outer one too, since the flag lasts until the depth is back at 0. Writes that
    // succeeded are not undone.
    const bool ok = !batchFailed;
    if (--batchDepth == 0)
        batchFailed = false;
    mutex.unlock();
    return ok;
}

// An id is the key's place in walked counted from 1, so 0 is free to mean "no such key". The first
// key found in a fresh walk gets id 1. A hive itself is taken to exist without being opened.
std::int64_t Registry::Impl::FindKey(Hive hive, const std::string& key) {
    const std::vector<std::string> parts = SplitKeyPath(key);
    if (!parts.empty() && !OpenKey(Locate(path, hive, key), KEY_READ))
        return 0;
    std::string joined;
    for (const std::string& part : parts)
        joined += (joined.empty() ? "" : "\\") + part;
    // The path is stored joined from its parts, so that SubkeysOf can append a name to it with one
    // backslash.
    walked.emplace_back(hive, joined);
    return static_cast<std::int64_t>(walked.size());
}

std::vector<std::pair<std::int64_t, std::string>> Registry::Impl::SubkeysOf(std::int64_t id) {
    std::vector<std::pair<std::int64_t, std::string>> keys;
    // Id 0 from a failed FindKey ends here and gives an empty list, so callers need not test for
    // it.
    if (id <= 0 || static_cast<std::size_t>(id) > walked.size())
        return keys;
    // A copy, not a reference: the loop below appends to walked, which may move its elements.
    const auto [hive, parent] = walked[static_cast<std::size_t>(id - 1)];
    UniqueKey key = OpenKey(Locate(path, hive, parent), KEY_READ);
    if (!key)
        return keys;
    for (std::string& name : SubkeyNames(key.get())) {
        // Each subkey gets an id of its own, so a caller can go on down the tree with it. The name
        // is used here before the next line moves it away.
        walked.emplace_back(hive, parent.empty() ? name : parent + "\\" + name);
        keys.emplace_back(static_cast<std::int64_t>(walked.size()), std::move(name));
    }
    return keys;
}

std::vector<std::pair<std::string, RegValue>> Registry::Impl::ValuesOf(std::int64_t id) {
    if (id <= 0 || static_cast<std::size_t>(id) > walked.size())
        return {};
    // A reference will do here, as nothing is added to walked while it is in use.
    const auto& [hive, name] = walked[static_cast<std::size_t>(id - 1)];
    UniqueKey key = OpenKey(Locate(path, hive, name), KEY_READ);
    return key ? ValuesIn(key.get()) : std::vector<std::pair<std::string, RegValue>>{};
}

// ---- Registry ----

Registry::Registry(const std::string& path) : impl_(std::make_unique<Impl>()) {
    impl_->Open(path);
}

Registry::~Registry() = default;

void Registry::Reopen(const std::string& path) {
    std::lock_guard lock(impl_->mutex);
    impl_->Open(path);
}

const std::string& Registry::path() const {
    return impl_->path;
}

std::string Registry::TakeRecoveryMessage() {
    std::lock_guard lock(impl_->mutex);
    // The message is handed out once; the next call returns an empty string.
    return std::exchange(impl_->recoveryMessage, std::string());
}

std::string Registry::WriteProblem() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->writeProblem;
}

bool Registry::Refused() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->refused;
}

// The system's hives are read as they are: nothing stands between them and this registry.
std::string Registry::ReadProblem() const {
    return {};
}

std::string Registry::LastError() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->lastError;
}

// Stores the system's text for the status, or "error N" when there is none. It returns false so
// that a write can end in "succeeded || Failed(status)".
bool Registry::Impl::Failed(long status) {
    lastError = SystemMessage(static_cast<int>(status));
    if (lastError.empty())
        lastError = "error " + std::to_string(status);
    return false;
}

bool Registry::Impl::Failed(const std::string& text) {
    lastError = text;
    return false;
}

bool Registry::CreateKey(Hive hive, const std::string& key) {
    std::lock_guard lock(impl_->mutex);
    return impl_->Write([&] {
        // A hive itself is already there, so this succeeds without touching the registry.
        if (SplitKeyPath(key).empty())
            return true;
        if (const std::string problem = DepthProblem(key); !problem.empty())
            return impl_->Failed(problem);
        LSTATUS status = ERROR_SUCCESS;
        // CreateKeyAt runs first and fills in status, which Failed reads only when no key came
        // back. The key is open just for this expression.
        return static_cast<bool>(CreateKeyAt(Locate(impl_->path, hive, key), status)) ||
               impl_->Failed(status);
    });
}

bool Registry::KeyExists(Hive hive, const std::string& key) {
    std::lock_guard lock(impl_->mutex);
    return SplitKeyPath(key).empty() ||
           static_cast<bool>(OpenKey(Locate(impl_->path, hive, key), KEY_READ));
}

bool Registry::DeleteKeyTree(Hive hive, const std::string& key) {
    std::lock_guard lock(impl_->mutex);
    // This also protects the hive: RegDeleteTreeW with an empty path would delete everything below
    // the root key.
    if (SplitKeyPath(key).empty())
        return false; // a hive itself cannot be deleted
    bool existed = false;
    const bool ok = impl_->Write([&] {
        const Location where = Locate(impl_->path, hive, key);
        // A missing key is no failed write, so the function passed to Write returns true.
        // DeleteKeyTree still returns false, because existed is set only by a deletion that
        // succeeded.
        if (!OpenKey(where, KEY_READ))
            return true;
        const LSTATUS status = ::RegDeleteTreeW(where.root, where.key.c_str());
        existed = status == ERROR_SUCCESS;
        return existed || impl_->Failed(status);
    });
    return ok && existed;
}

std::vector<std::string> Registry::EnumSubkeys(Hive hive, const std::string& key) {
    std::lock_guard lock(impl_->mutex);
    UniqueKey open = OpenKey(Locate(impl_->path, hive, key), KEY_READ);
    return open ? SubkeyNames(open.get()) : std::vector<std::string>{};
}

std::optional<RegValue> Registry::GetValue(Hive hive, const std::string& key,
                                           const std::string& name) {
    std::lock_guard lock(impl_->mutex);
    UniqueKey open = OpenKey(Locate(impl_->path, hive, key), KEY_READ);
    return open ? ReadValue(open.get(), Widen(name)) : std::nullopt;
}

bool Registry::SetValue(Hive hive, const std::string& key, const std::string& name,
                        const RegValue& value) {
    std::lock_guard lock(impl_->mutex);
    return impl_->Write([&] {
        // Checked before the key is created, so a key that is too deep leaves nothing behind.
        if (const std::string problem = DepthProblem(key); !problem.empty())
            return impl_->Failed(problem);
        LSTATUS status = ERROR_SUCCESS;
        // Setting a value creates its key when that is missing.
        UniqueKey open = CreateKeyAt(Locate(impl_->path, hive, key), status);
        if (!open)
            return impl_->Failed(status);
        const std::wstring wideName = Widen(name);
        if (value.type == RegValueType::Dword) {
            const DWORD data = value.dword;
            status = ::RegSetValueExW(open.get(), wideName.c_str(), 0, REG_DWORD,
                                      reinterpret_cast<const BYTE*>(&data), sizeof data);
        } else {
            const std::wstring text = Widen(value.text);
            // The size is in bytes and includes the terminator, as REG_SZ expects: "abc" is stored
            // as 4 * 2 = 8 bytes. ReadValue takes the terminator off again.
            status = ::RegSetValueExW(open.get(), wideName.c_str(), 0, REG_SZ,
                                      reinterpret_cast<const BYTE*>(text.c_str()),
                                      static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        }
        return status == ERROR_SUCCESS || impl_->Failed(status);
    });
}

bool Registry::DeleteValue(Hive hive, const std::string& key, const std::string& name) {
    std::lock_guard lock(impl_->mutex);
    bool existed = false;
    const bool ok = impl_->Write([&] {
        // A key that cannot be opened for writing counts as nothing to delete: no error is
        // recorded, and the result is false.
        UniqueKey open = OpenKey(Locate(impl_->path, hive, key), KEY_READ | KEY_WRITE);
        if (!open)
            return true;
        const LSTATUS status = ::RegDeleteValueW(open.get(), Widen(name).c_str());
        existed = status == ERROR_SUCCESS;
        // A value that is not there is no error either; any other status is kept for LastError.
        return existed || status == ERROR_FILE_NOT_FOUND || impl_->Failed(status);
    });
    return ok && existed;
}

std::vector<std::pair<std::string, RegValue>> Registry::EnumValues(Hive hive,
                                                                   const std::string& key) {
    std::lock_guard lock(impl_->mutex);
    UniqueKey open = OpenKey(Locate(impl_->path, hive, key), KEY_READ);
    return open ? ValuesIn(open.get()) : std::vector<std::pair<std::string, RegValue>>{};
}

std::vector<Registry::SubkeyValues> Registry::EnumSubkeyValues(Hive hive, const std::string& key) {
    // One snapshot spans the whole walk, because the ids from FindKey and SubkeysOf are used again
    // by ValuesOf.
    ReadSnapshot snapshot(*this);
    std::vector<SubkeyValues> subkeys;
    // A missing key gives id 0, then no subkeys, and so an empty result. Each subkey's values are
    // read through the id that SubkeysOf gave it; only the direct subkeys are visited.
    for (auto& [id, name] : impl_->SubkeysOf(impl_->FindKey(hive, key)))
        subkeys.emplace_back(std::move(name), impl_->ValuesOf(id));
    return subkeys;
}

} // namespace orvix::platform
