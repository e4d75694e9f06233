// The registry: hives of keys with subkeys and typed values (DWORD and string), kept in
// one SQLite database file per user. Key paths use backslashes ("Software\CVSDravn\X") and,
// as in the registry, key and value names compare without regard to case and keep the
// case they were created with.
//
// The file is $ORVIX_REGISTRY when set, else $XDG_CONFIG_HOME/orvix/registry.db, else
// ~/.config/orvix/registry.db. Several processes may use it at once. A file that cannot be
// read as a registry is reported once (naming the file), moved aside and replaced by an
// empty one; the program goes on with defaults.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvix::platform {

enum class Hive { ClassesRoot, CurrentUser, LocalMachine };

// How deep a key may lie below its hive, as in the Windows registry: a deeper key is not
// created, not imported and not exported.
inline constexpr std::size_t kMaxKeyDepth = 512;

// "HKEY_CLASSES_ROOT" and the others; false for an unknown name.
const char* HiveName(Hive hive);
bool ParseHiveName(const std::string& name, Hive& hive);

enum class RegValueType { Dword, String };

struct RegValue {
    RegValueType type = RegValueType::String;
    std::uint32_t dword = 0;
    std::string text;

    static RegValue Dword(std::uint32_t v) { return {RegValueType::Dword, v, {}}; }
    static RegValue String(std::string s) { return {RegValueType::String, 0, std::move(s)}; }
};

class Registry {
public:
    // The process-wide registry at the default location (opened on first use).
    static Registry& Default();
    // Reopens the process-wide registry on another file (for --registry and tests). The
    // object that Default() returns stays the same; only its file changes.
    static void SetDefaultPath(const std::string& path);
    // The file that the default location resolves to now: the path given to SetDefaultPath,
    // else the one the environment names.
    static std::string DefaultPath();

    // Opens (or creates) a registry file. Never fails: a broken file is set aside.
    explicit Registry(const std::string& path);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    const std::string& path() const;
    // The message about a broken file, once; empty when there was none.
    std::string TakeRecoveryMessage();
    // Why changes cannot reach the registry file (read-only, not creatable, unusable, or
    // refused); empty when they can. Reading still works whenever the file could be read.
    std::string WriteProblem() const;
    // Why what this registry reads is not the file's content (it could not be read, or it
    // was set aside and replaced by an empty one at this opening); empty when it is.
    std::string ReadProblem() const;
    // The database's text for the last statement that failed ("database or disk is full");
    // empty when none has.
    std::string LastError() const;
    // True when the file is not a registry at all (the user's text, a folder): it was left
    // as it was, and this session has an empty registry in memory.
    bool Refused() const;

    // Keys. CreateKey creates the missing keys along the path; false for a path deeper than
    // kMaxKeyDepth.
    bool CreateKey(Hive hive, const std::string& key);
    bool KeyExists(Hive hive, const std::string& key);
    // Deletes the key with all its subkeys and values. True when it existed.
    bool DeleteKeyTree(Hive hive, const std::string& key);
    std::vector<std::string> EnumSubkeys(Hive hive, const std::string& key);

    // Values. Setting a value creates its key. The empty name is the key's default value.
    std::optional<RegValue> GetValue(Hive hive, const std::string& key, const std::string& name);
    bool SetValue(Hive hive, const std::string& key, const std::string& name,
                  const RegValue& value);
    bool SetDword(Hive hive, const std::string& key, const std::string& name, std::uint32_t v) {
        return SetValue(hive, key, name, RegValue::Dword(v));
    }
    bool SetString(Hive hive, const std::string& key, const std::string& name,
                   const std::string& v) {
        return SetValue(hive, key, name, RegValue::String(v));
    }
    bool DeleteValue(Hive hive, const std::string& key, const std::string& name);
    std::vector<std::pair<std::string, RegValue>> EnumValues(Hive hive, const std::string& key);
    // Every direct subkey of key with its values, in the orders of EnumSubkeys and
    // EnumValues, as one read: the key's path is looked up once, not once per subkey.
    using SubkeyValues = std::pair<std::string, std::vector<std::pair<std::string, RegValue>>>;
    std::vector<SubkeyValues> EnumSubkeyValues(Hive hive, const std::string& key);

    // A batch of writes that lands as one transaction. Nested batches join the outer one.
    // The batch holds the registry's lock for its lifetime, so other threads wait for it;
    // other processes wait for its write transaction (see the busy timeout). When a write
    // inside the batch fails, the whole batch rolls back.
    class Batch {
    public:
        explicit Batch(Registry& registry);
        ~Batch(); // commits
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

        // Ends the batch now. True when its writes landed; for a nested batch, true when
        // none has failed so far (the outer batch decides).
        [[nodiscard]] bool Commit();
        // Discards every write of the batch and of the batches it is nested in.
        void Rollback();

    private:
        Registry& registry_;
        bool finished_ = false;
    };

    // Many reads as one: a single read transaction (none inside a batch, which is one
    // already), so that they see one state of the file and pay for one transaction. Holds
    // the registry's lock for its lifetime, like a batch; nothing may be written while it
    // lives (a write fails). Nested snapshots join the outer one.
    class ReadSnapshot {
    public:
        explicit ReadSnapshot(Registry& registry);
        ~ReadSnapshot();
        ReadSnapshot(const ReadSnapshot&) = delete;
        ReadSnapshot& operator=(const ReadSnapshot&) = delete;

    private:
        Registry& registry_;
    };

    // REGEDIT4 text of a key tree ("HKEY_CURRENT_USER\Software\X"); the whole registry when
    // the key is empty. A missing key gives the header line only.
    std::string ExportText(const std::string& fullKey);
    // The same, false with a message for an unknown hive, a missing key, or a tree that
    // holds a key deeper than kMaxKeyDepth (a file written by another program).
    bool ExportText(const std::string& fullKey, std::string& text, std::string& error);
    // Applies REGEDIT4 text. False with a message naming the line on a syntax error or a
    // key deeper than kMaxKeyDepth; nothing is written then.
    bool ImportText(const std::string& text, std::string& error);

    // Closes the file and opens another one (what SetDefaultPath does to Default()).
    void Reopen(const std::string& path);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace orvix::platform
