// Keys and values of the registry on its SQLite tables.
#include "platform/registry/registry.h"

#include "platform/registry/registry_impl.h"

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

namespace orvix::platform {

namespace {

struct HiveRow {
    Hive hive;
    const char* name;
    const char* shortName;
};
// HiveName and ParseHiveName both read this table, so a hive missing here has an empty name and
// cannot be parsed.
constexpr HiveRow kHives[] = {
    {Hive::ClassesRoot, "HKEY_CLASSES_ROOT", "HKCR"},
    {Hive::CurrentUser, "HKEY_CURRENT_USER", "HKCU"},
    {Hive::LocalMachine, "HKEY_LOCAL_MACHINE", "HKLM"},
};

// The hive roots are the rows 1, 2 and 3 of the key table.
std::int64_t RootId(Hive hive) {
    // The numeric value of the enumerator decides the row, 0 giving row 1, so reordering Hive
    // would point stored keys at another root.
    return static_cast<std::int64_t>(hive) + 1;
}

bool EqualNoCase(const std::string& a, const char* b) {
    return sqlite3_stricmp(a.c_str(), b) == 0;
}

void BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    // The statement is reset before the text goes out of scope, so SQLite need not copy it.
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), nullptr);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    // Read as bytes with an explicit size, so zero bytes inside the text survive. SQLite gives a
    // null pointer for NULL and for an empty blob; both become an empty string.
    const void* data = sqlite3_column_blob(stmt, column);
    int size = sqlite3_column_bytes(stmt, column);
    if (data == nullptr || size <= 0)
        return {};
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// An unknown type gives nullopt, which GetValue reports like a missing value and ValuesOf leaves
// out. Numbers are read as 64 bits, the way SetValue stores them, so 4294967295 comes back whole.
std::optional<RegValue> ColumnValue(sqlite3_stmt* stmt, int typeColumn, int dataColumn) {
    switch (sqlite3_column_int(stmt, typeColumn)) {
    case kRegDword:
        return RegValue::Dword(static_cast<std::uint32_t>(sqlite3_column_int64(stmt, dataColumn)));
    case kRegSz:
        return RegValue::String(ColumnText(stmt, dataColumn));
    default:
        return std::nullopt; // a type this registry does not keep
    }
}

constexpr const char* kFindKey = "SELECT id FROM reg_keys WHERE parent = ?1 AND name = ?2";
constexpr const char* kInsertKey = "INSERT INTO reg_keys(parent, name) VALUES(?1, ?2)";
// Sorts without regard to ASCII case, so alpha comes before Beta; the second sort column gives a
// fixed order to names that differ only in case.
constexpr const char* kSubkeyIds =
    "SELECT id, name FROM reg_keys WHERE parent = ?1 ORDER BY name COLLATE NOCASE, name";
constexpr const char* kGetValue = "SELECT type, data FROM reg_values WHERE key = ?1 AND name = ?2";
// Updating in place keeps the row and its rowid, so a value that is set again keeps its position
// in the kValues listing.
constexpr const char* kSetValue =
    "INSERT INTO reg_values(key, name, type, data) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(key, name) DO UPDATE SET type = excluded.type, data = excluded.data";
constexpr const char* kDeleteValue = "DELETE FROM reg_values WHERE key = ?1 AND name = ?2";
constexpr const char* kValues =
    "SELECT name, type, data FROM reg_values WHERE key = ?1 ORDER BY rowid";
// The recursive query starts with the key itself and adds the children of each key found, until no
// key has further children.
constexpr const char* kDeleteTreeValues =
    "DELETE FROM reg_values WHERE key IN (WITH RECURSIVE t(id) AS (SELECT ?1 UNION ALL "
    "SELECT reg_keys.id FROM reg_keys JOIN t ON reg_keys.parent = t.id) SELECT id FROM t)";
constexpr const char* kDeleteTreeKeys =
    "DELETE FROM reg_keys WHERE id IN (WITH RECURSIVE t(id) AS (SELECT ?1 UNION ALL "
    "SELECT reg_keys.id FROM reg_keys JOIN t ON reg_keys.parent = t.id) SELECT id FROM t)";

} // namespace

const char* HiveName(Hive hive) {
    for (const auto& row : kHives)
        if (row.hive == hive)
            return row.name;
    return "";
}

bool ParseHiveName(const std::string& name, Hive& hive) {
    for (const auto& row : kHives) {
        if (EqualNoCase(name, row.name) || EqualNoCase(name, row.shortName)) {
            hive = row.hive;
            return true;
        }
    }
    return false;
}

// ---- Impl: statements and key paths ----

sqlite3_stmt* Registry::Impl::Prepare(const char* sql) {
    if (db == nullptr)
        return nullptr;
    auto found = statements.find(sql);
    if (found != statements.end()) {
        // A reused statement may still stand where StepDone left it, with pointers bound to texts
        // of the earlier call, so both are cleared before it is handed out.
        sqlite3_reset(found->second);
        sqlite3_clear_bindings(found->second);
        return found->second;
    }
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    // A statement that fails to compile is not cached, so the next call tries again.
    if (rc != SQLITE_OK) {
        NoteFault(rc);
        sqlite3_finalize(stmt);
        return nullptr;
    }
    statements.emplace(sql, stmt);
    return stmt;
}

bool Registry::Impl::Exec(const char* sql) {
    if (db == nullptr)
        return false;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        NoteFault(rc);
    return rc == SQLITE_OK;
}

void Registry::Impl::NoteFault(int rc) {
    lastError = sqlite3_errstr(rc);
    // The low byte of an extended result code is the primary one: 267 & 255 is 11, SQLITE_CORRUPT.
    // Codes other than the two for damage only set lastError.
    int primary = rc & 0xff;
    if ((primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB) || runtimeFaultReported)
        return;
    runtimeFaultReported = true;
    std::string message = "Orvix: the registry file \"" + path + "\" is damaged (" +
                          sqlite3_errstr(rc) +
                          "); changes may not be saved. It is set aside the next time it is "
                          "opened.";
    std::fprintf(stderr, "%s\n", message.c_str());
    // A message that has not been taken yet is kept rather than replaced.
    if (recoveryMessage.empty())
        recoveryMessage = message;
}

namespace {
// Steps a statement to its end; false on an error (noted on the connection).
bool StepDone(Registry::Impl& impl, sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(stmt);
    // Any result but SQLITE_DONE counts as failure, a busy database included. The statement is not
    // reset here; Prepare does that before its next use.
    if (rc != SQLITE_DONE) {
        impl.NoteFault(rc);
        return false;
    }
    return true;
}
} // namespace

// Gives the id when found, 0 when there is no such key and -1 on failure. CreateKeyPath relies on
// the difference: 0 lets it insert the key, while -1 makes it stop.
std::int64_t Registry::Impl::FindSubkey(std::int64_t parent, const std::string& name) {
    sqlite3_stmt* stmt = Prepare(kFindKey);
    if (stmt == nullptr)
        return -1;
    sqlite3_bind_int64(stmt, 1, parent);
    BindText(stmt, 2, name);
    std::int64_t id = 0;
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        id = sqlite3_column_int64(stmt, 0);
    } else if (rc != SQLITE_DONE) {
        NoteFault(rc);
        id = -1;
    }
    // Ends the query; left standing at its row, it would keep a read transaction open.
    sqlite3_reset(stmt);
    return id;
}

std::int64_t Registry::Impl::FindKey(Hive hive, const std::string& key) {
    if (db == nullptr)
        return -1;
    // An empty path has no parts and yields the hive's own row. Otherwise each part is looked up
    // under the one before, and the first missing or failed one ends the walk with 0 or -1.
    std::int64_t id = RootId(hive);
    for (const std::string& part : SplitKeyPath(key)) {
        id = FindSubkey(id, part);
        if (id <= 0)
            return id;
    }
    return id;
}

std::int64_t Registry::Impl::CreateKeyPath(Hive hive, const std::string& key) {
    const std::vector<std::string> parts = SplitKeyPath(key);
    // Checked before the first insert, so a path that is too deep leaves nothing behind.
    if (parts.size() > kMaxKeyDepth) {
        lastError = "the key is " + std::to_string(parts.size()) + " levels deep; at most " +
                    std::to_string(kMaxKeyDepth) + " are allowed";
        return -1;
    }
    std::int64_t id = RootId(hive);
    // Existing levels are only stepped through. With A present as row 7 and B missing, B is
    // inserted under parent 7 and its new rowid becomes the parent of the next part.
    for (const std::string& part : parts) {
        const std::int64_t found = FindSubkey(id, part);
        if (found < 0)
            return -1;
        if (found > 0) {
            id = found;
            continue;
        }
        sqlite3_stmt* insert = Prepare(kInsertKey);
        if (insert == nullptr)
            return -1;
        sqlite3_bind_int64(insert, 1, id);
        BindText(insert, 2, part);
        if (!StepDone(*this, insert))
            return -1;
        id = sqlite3_last_insert_rowid(db);
    }
    return id;
}

// Locks the mutex and leaves it locked until the matching CommitBatch, which must therefore run on
// the same thread. Calls nest; only the outermost one opens a transaction.
void Registry::Impl::BeginBatch() {
    mutex.lock();
    if (++batchDepth == 1) {
        batchFailed = false;
        // IMMEDIATE takes the write lock at the start, so a competing writer shows up here and not
        // halfway through the batch.
        batchOpen = Exec("BEGIN IMMEDIATE");
    }
}

bool Registry::Impl::CommitBatch() {
    // An inner call only reports whether the batch is still good and commits nothing: from depth
    // 2, the first call leaves 1 and the second commits. Once batchFailed is set, the outermost
    // call rolls everything back.
    bool ok = batchOpen && !batchFailed;
    if (--batchDepth == 0) {
        if (batchOpen) {
            if (ok)
                ok = Exec("COMMIT");
            // A COMMIT that fails may leave the transaction open, so it too ends in a rollback.
            if (!ok)
                Exec("ROLLBACK");
        }
        batchOpen = false;
        batchFailed = false;
    }
    mutex.unlock();
    return ok;
}

void Registry::Impl::BeginRead() {
    mutex.lock();
    // Inside a batch no BEGIN is sent, as SQLite does not nest transactions and the batch has one
    // open already. readOpen records whether EndRead has a transaction to end.
    if (++readDepth == 1)
        readOpen = batchDepth == 0 && db != nullptr && Exec("BEGIN");
}

void Registry::Impl::EndRead() {
    if (--readDepth == 0 && readOpen) {
        Exec("COMMIT");
        readOpen = false;
    }
    mutex.unlock();
}

// ---- Registry ----

Registry::Registry(const std::string& path) : impl_(std::make_unique<Impl>()) {
    impl_->Open(path);
}

Registry::~Registry() = default;

void Registry::Reopen(const std::string& path) {
    // Held over both steps, so no other call that takes the mutex finds the registry closed in
    // between.
    std::lock_guard lock(impl_->mutex);
    impl_->Close();
    impl_->Open(path);
}

const std::string& Registry::path() const {
    return impl_->path;
}

std::string Registry::TakeRecoveryMessage() {
    std::lock_guard lock(impl_->mutex);
    // Empties the stored text, so each message is handed out once and NoteFault can store another.
    return std::exchange(impl_->recoveryMessage, std::string());
}

std::string Registry::WriteProblem() const {
    // Copied under the lock, as another thread may be changing the string; ReadProblem and
    // LastError do the same.
    std::lock_guard lock(impl_->mutex);
    return impl_->writeProblem;
}

std::string Registry::ReadProblem() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->readProblem;
}

std::string Registry::LastError() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->lastError;
}

bool Registry::Refused() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->refused;
}

bool Registry::CreateKey(Hive hive, const std::string& key) {
    std::lock_guard lock(impl_->mutex);
    return impl_->Write([&] { return impl_->CreateKeyPath(hive, key) > 0; });
}

bool Registry::KeyExists(Hive hive, const std::string& key) {
    std::lock_guard lock(impl_->mutex);
    return impl_->FindKey(hive, key) > 0;
}

bool Registry::DeleteKeyTree(Hive hive, const std::string& key) {
    std::lock_guard lock(impl_->mutex);
    if (SplitKeyPath(key).empty())
        return false; // a hive itself cannot be deleted
    // Kept apart from the result of the write: for a missing key the lambda returns true, as
    // nothing went wrong, yet the caller gets false.
    bool existed = false;
    bool ok = impl_->Write([&] {
        std::int64_t id = impl_->FindKey(hive, key);
        if (id < 0)
            return false;
        if (id == 0)
            return true;
        // Values go first, because their query finds the keys of the tree through reg_keys; with
        // those rows gone, the values of deeper keys would stay behind.
        for (const char* sql : {kDeleteTreeValues, kDeleteTreeKeys}) {
            sqlite3_stmt* stmt = impl_->Prepare(sql);
            if (stmt == nullptr)
                return false;
            sqlite3_bind_int64(stmt, 1, id);
            if (!StepDone(*impl_, stmt))
                return false;
        }
        existed = true;
        return true;
    });
    return ok && existed;
}

std::vector<std::pair<std::int64_t, std::string>> Registry::Impl::SubkeysOf(std::int64_t id) {
    std::vector<std::pair<std::int64_t, std::string>> keys;
    // The 0 and -1 of FindKey give an empty list, so callers can pass its result straight in. An
    // error partway is noted, and the names read so far are returned.
    sqlite3_stmt* stmt = id > 0 ? Prepare(kSubkeyIds) : nullptr;
    if (stmt == nullptr)
        return keys;
    sqlite3_bind_int64(stmt, 1, id);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        keys.emplace_back(sqlite3_column_int64(stmt, 0), ColumnText(stmt, 1));
    if (rc != SQLITE_DONE)
        NoteFault(rc);
    sqlite3_reset(stmt);
    return keys;
}

std::vector<std::string> Registry::EnumSubkeys(Hive hive, const std::string& key) {
    std::lock_guard lock(impl_->mutex);
    std::vector<std::string> names;
    for (auto& [id, name] : impl_->SubkeysOf(impl_->FindKey(hive, key)))
        names.push_back(std::move(name));
    return names;
}

std::optional<RegValue> Registry::GetValue(Hive hive, const std::string& key,
                                           const std::string& name) {
    std::lock_guard lock(impl_->mutex);
    std::int64_t id = impl_->FindKey(hive, key);
    sqlite3_stmt* stmt = id > 0 ? impl_->Prepare(kGetValue) : nullptr;
    if (stmt == nullptr)
        return std::nullopt;
    sqlite3_bind_int64(stmt, 1, id);
    BindText(stmt, 2, name);
    std::optional<RegValue> value;
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        value = ColumnValue(stmt, 0, 1);
    else if (rc != SQLITE_DONE)
        impl_->NoteFault(rc);
    sqlite3_reset(stmt);
    return value;
}

bool Registry::SetValue(Hive hive, const std::string& key, const std::string& name,
                        const RegValue& value) {
    std::lock_guard lock(impl_->mutex);
    return impl_->Write([&] {
        std::int64_t id = impl_->CreateKeyPath(hive, key);
        sqlite3_stmt* stmt = id > 0 ? impl_->Prepare(kSetValue) : nullptr;
        if (stmt == nullptr)
            return false;
        sqlite3_bind_int64(stmt, 1, id);
        BindText(stmt, 2, name);
        if (value.type == RegValueType::Dword) {
            sqlite3_bind_int(stmt, 3, kRegDword);
            sqlite3_bind_int64(stmt, 4, value.dword);
        } else {
            sqlite3_bind_int(stmt, 3, kRegSz);
            // Stored as bytes: the text is kept exactly as given.
            sqlite3_bind_blob(stmt, 4, value.text.data(), static_cast<int>(value.text.size()),
                              nullptr);
        }
        // The name and text are bound without a copy; they belong to the caller and stay alive
        // until this step is done.
        return StepDone(*impl_, stmt);
    });
}

bool Registry::DeleteValue(Hive hive, const std::string& key, const std::string& name) {
    std::lock_guard lock(impl_->mutex);
    bool existed = false;
    bool ok = impl_->Write([&] {
        std::int64_t id = impl_->FindKey(hive, key);
        // A missing key is no failure, so 0 gives true and leaves existed false, while -1 gives
        // false.
        if (id <= 0)
            return id == 0;
        sqlite3_stmt* stmt = impl_->Prepare(kDeleteValue);
        if (stmt == nullptr)
            return false;
        sqlite3_bind_int64(stmt, 1, id);
        BindText(stmt, 2, name);
        if (!StepDone(*impl_, stmt))
            return false;
        // Counts the rows of the DELETE just run, so it has to be read before another write on
        // this connection.
        existed = sqlite3_changes(impl_->db) > 0;
        return true;
    });
    return ok && existed;
}

std::vector<std::pair<std::string, RegValue>> Registry::Impl::ValuesOf(std::int64_t id) {
    std::vector<std::pair<std::string, RegValue>> values;
    sqlite3_stmt* stmt = id > 0 ? Prepare(kValues) : nullptr;
    if (stmt == nullptr)
        return values;
    sqlite3_bind_int64(stmt, 1, id);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (auto value = ColumnValue(stmt, 1, 2))
            values.emplace_back(ColumnText(stmt, 0), std::move(*value));
    }
    if (rc != SQLITE_DONE)
        NoteFault(rc);
    sqlite3_reset(stmt);
    return values;
}

std::vector<Registry::SubkeyValues> Registry::EnumSubkeyValues(Hive hive, const std::string& key) {
    // Declared first, so the snapshot lives until the subkeys and all their values are read. The
    // values are fetched by row id, which spares a path lookup for each subkey.
    ReadSnapshot snapshot(*this);
    std::vector<SubkeyValues> subkeys;
    for (auto& [id, name] : impl_->SubkeysOf(impl_->FindKey(hive, key)))
        subkeys.emplace_back(std::move(name), impl_->ValuesOf(id));
    return subkeys;
}

std::vector<std::pair<std::string, RegValue>> Registry::EnumValues(Hive hive,
                                                                   const std::string& key) {
    std::lock_guard lock(impl_->mutex);
    return impl_->ValuesOf(impl_->FindKey(hive, key));
}

} // namespace orvix::platform
