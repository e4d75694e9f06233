// The state behind a Registry: the SQLite connection with its prepared statements, the
// batch nesting and the one-shot recovery message. Shared by the registry's sources only.
#pragma once

#ifdef _WIN32
// The Windows back end keeps the values in the system's own registry.
#include "platform/win32/registry_impl.h"
#else

#include "platform/registry/registry.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace orvix::platform {

// Windows type codes, kept in the database so that the stored types read as they do there.
inline constexpr int kRegSz = 1;
inline constexpr int kRegDword = 4;

struct Registry::Impl {
    // Recursive: a batch holds it for its whole lifetime and the writes inside it lock again.
    std::recursive_mutex mutex;
    std::string path;
    sqlite3* db = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> statements;
    std::string recoveryMessage;
    std::string writeProblem; // why changes cannot reach the file; empty when they can
    std::string readProblem;  // why what is read is not the file's content; empty when it is
    std::string lastError;    // the database's text for the last failed statement
    bool refused = false;     // the file is not a registry and was left alone
    bool runtimeFaultReported = false;

    int batchDepth = 0;
    bool batchOpen = false;   // BEGIN IMMEDIATE succeeded for the outermost batch
    bool batchFailed = false; // a write inside the batch failed: the batch rolls back
    int readDepth = 0;        // open ReadSnapshots
    bool readOpen = false;    // the outermost snapshot's BEGIN succeeded

    ~Impl() { Close(); }

    // Opens path, checking it and setting a broken file aside. Never fails: without a usable
    // file the registry lives in memory for this session.
    void Open(const std::string& file);
    void BeginRead();
    void EndRead();
    void Close();

    // A reset statement for sql (a string literal: its address is the cache key), or null.
    sqlite3_stmt* Prepare(const char* sql);
    bool Exec(const char* sql);
    // Notes a damaged database seen after opening: reported once.
    void NoteFault(int rc);

    // Runs one write: inside the open batch, or as its own immediate transaction.
    template <class F> bool Write(F&& step) {
        if (db == nullptr)
            return false;
        if (batchDepth > 0) {
            if (!batchOpen || batchFailed)
                return false;
            if (!step()) {
                batchFailed = true;
                return false;
            }
            return true;
        }
        if (!Exec("BEGIN IMMEDIATE"))
            return false;
        bool ok = step() && Exec("COMMIT");
        if (!ok)
            Exec("ROLLBACK");
        return ok;
    }

    // Key ids: 0 when the key does not exist, -1 on a database error.
    std::int64_t FindSubkey(std::int64_t parent, const std::string& name);
    std::int64_t FindKey(Hive hive, const std::string& key);
    std::int64_t CreateKeyPath(Hive hive, const std::string& key);
    // The subkeys (id, name) and the values of a key by its id: a walk of the tree looks
    // up no key twice.
    std::vector<std::pair<std::int64_t, std::string>> SubkeysOf(std::int64_t id);
    std::vector<std::pair<std::string, RegValue>> ValuesOf(std::int64_t id);

    void BeginBatch();
    bool CommitBatch();
};

// Splits "A\B\\C" into its non-empty components.
std::vector<std::string> SplitKeyPath(const std::string& key);

// $ORVIX_REGISTRY, else $XDG_CONFIG_HOME/orvix/registry.db, else ~/.config/orvix/registry.db.
std::string DefaultPathFromEnvironment();

} // namespace orvix::platform

#endif
