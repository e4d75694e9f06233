// Opening the registry file: where it lives, the integrity check, the schema, and setting
// a damaged file aside so that the program goes on with an empty registry.
#include "platform/registry/registry_impl.h"

#include "platform/system_error.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvix::platform {

namespace {

// Another process may hold the write lock for a whole batch; wait generously for it.
constexpr int kBusyTimeoutMs = 60000;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS reg_keys("
    " id INTEGER PRIMARY KEY,"
    " parent INTEGER NOT NULL,"
    " name TEXT NOT NULL COLLATE NOCASE,"
    " UNIQUE(parent, name));"
    "CREATE TABLE IF NOT EXISTS reg_values("
    " key INTEGER NOT NULL,"
    " name TEXT NOT NULL COLLATE NOCASE,"
    " type INTEGER NOT NULL,"
    " data BLOB,"
    " PRIMARY KEY(key, name));"
    "INSERT OR IGNORE INTO reg_keys(id, parent, name) VALUES"
    " (1, 0, 'HKEY_CLASSES_ROOT'), (2, 0, 'HKEY_CURRENT_USER'), (3, 0, 'HKEY_LOCAL_MACHINE');"
    "PRAGMA user_version = 1;";

bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string ParentFolder(const std::string& file) {
    std::size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return file.substr(0, slash);
}

// Creates the missing folders above file. An error is described in error.
void MakeParentFolders(const std::string& file, std::string& error) {
    std::string folder = ParentFolder(file);
    for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos != folder.size() && folder[pos] != '/')
            continue;
        std::string prefix = folder.substr(0, pos);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            error = FormatSystemError(errno, prefix.c_str());
            return;
        }
    }
}

// Serialises opening and setting aside among the processes that use the file, so that one
// never sets aside the fresh file another has just created.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FolderLock() {
        if (fd_ >= 0)
            ::close(fd_); // releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames from to to unless to exists. False with errno set.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a hard link never replaces its target either.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

// Moves file (with its journal files) to file.corrupt-<time>, never over an existing file.
bool MoveAside(const std::string& file, std::string& aside, std::string& error) {
    std::string base = file + ".corrupt-" + Timestamp();
    for (int n = 0; n < 1000; ++n) {
        std::string candidate = n == 0 ? base : base + "-" + std::to_string(n);
        if (!RenameNoReplace(file, candidate)) {
            if (errno == EEXIST)
                continue;
            error = FormatSystemError(errno, file.c_str());
            return false;
        }
        aside = candidate;
        // The journals may hold the last writes: they go with the file. The shared-memory
        // index holds nothing of its own and would confuse a new file.
        for (const char* suffix : {"-wal", "-journal"}) {
            if (!RenameNoReplace(file + suffix, candidate + suffix) && errno != ENOENT)
                ::unlink((file + suffix).c_str());
        }
        ::unlink((file + "-shm").c_str());
        return true;
    }
    error = "no free name for " + base;
    return false;
}

enum class Opened { Ok, Damaged, Unavailable };

// The path as a "file:" URI path: the characters a URI gives a meaning to are escaped.
std::string UriPath(const std::string& file) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : file) {
        if (c == '%' || c == '?' || c == '#' || c <= ' ' || c >= 0x7F) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Write bits are asked for besides access(): root passes access() on anything.
bool MayWrite(const std::string& path, const struct stat& st) {
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(path.c_str(), W_OK) == 0;
}

// What is at the registry's path, before SQLite is let near it.
enum class Found { Nothing, Empty, Database, Foreign, NotAFile };

Found Inspect(const std::string& file, struct stat& st) {
    if (::stat(file.c_str(), &st) != 0)
        return Found::Nothing;
    if (!S_ISREG(st.st_mode))
        return Found::NotAFile;
    if (st.st_size == 0)
        return Found::Empty;
    // Only a file SQLite made can be a damaged registry; anything else is the user's.
    static constexpr char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                         'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    char header[sizeof kHeader] = {};
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return Found::Database; // unreadable: SQLite says why
    const ssize_t n = ::read(fd, header, sizeof header);
    ::close(fd);
    if (n == static_cast<ssize_t>(sizeof header) &&
        std::memcmp(header, kHeader, sizeof header) == 0)
        return Found::Database;
    // A file cut inside the header is still one of ours if what is left matches.
    if (n > 0 && n < static_cast<ssize_t>(sizeof header) &&
        std::memcmp(header, kHeader, static_cast<std::size_t>(n)) == 0)
        return Found::Database;
    return Found::Foreign;
}

} // namespace

std::string DefaultPathFromEnvironment() {
    if (const char* explicitPath = std::getenv("ORVIX_REGISTRY"); explicitPath && *explicitPath)
        return explicitPath;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return std::string(config) + "/orvix/registry.db";
    std::string home;
    if (const char* env = std::getenv("HOME"); env && *env)
        home = env;
    if (home.empty()) {
        passwd entry{};
        passwd* found = nullptr;
        char buffer[4096];
        if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
            found->pw_dir)
            home = found->pw_dir;
    }
    if (home.empty())
        home = ".";
    return home + "/.config/orvix/registry.db";
}

void Registry::Impl::Close() {
    for (auto& [sql, stmt] : statements)
        sqlite3_finalize(stmt);
    statements.clear();
    if (db != nullptr)
        sqlite3_close_v2(db);
    db = nullptr;
    batchDepth = 0;
    batchOpen = false;
    batchFailed = false;
}

namespace {

// Opens and checks file on impl. On failure impl is left closed and reason says why. A
// read-only open never creates or changes anything.
Opened TryOpen(Registry::Impl& impl, const std::string& file, std::string& reason,
               bool readOnly = false) {
    int rc = readOnly ? sqlite3_open_v2(("file:" + UriPath(file) + "?immutable=1").c_str(),
                                        &impl.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                      : sqlite3_open_v2(file.c_str(), &impl.db,
                                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code, const std::string& why) {
        reason = why;
        impl.Close();
        return IsDamage(code) ? Opened::Damaged : Opened::Unavailable;
    };
    if (rc != SQLITE_OK)
        return fail(rc, impl.db ? sqlite3_errmsg(impl.db) : sqlite3_errstr(rc));
    sqlite3_extended_result_codes(impl.db, 1);
    sqlite3_busy_timeout(impl.db, kBusyTimeoutMs);

    // Reading every page finds a truncated or overwritten file.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(impl.db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
        const unsigned char* result = sqlite3_column_text(check, 0);
        std::string verdict = result ? reinterpret_cast<const char*>(result) : "";
        sqlite3_finalize(check);
        if (verdict != "ok")
            return fail(SQLITE_CORRUPT, "integrity check: " + verdict);
    } else {
        std::string why = sqlite3_errmsg(impl.db);
        sqlite3_finalize(check);
        return fail(rc, why);
    }

    // The tables: none in a new file; ours in a registry; anything else is not a registry.
    auto countTables = [&](int& ours, int& others) {
        ours = others = 0;
        sqlite3_stmt* stmt = nullptr;
        int code = sqlite3_prepare_v2(
            impl.db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &stmt, nullptr);
        if (code == SQLITE_OK) {
            while ((code = sqlite3_step(stmt)) == SQLITE_ROW) {
                std::string name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                (name == "reg_keys" || name == "reg_values" ? ours : others)++;
            }
        }
        sqlite3_finalize(stmt);
        return code == SQLITE_DONE ? SQLITE_OK : code;
    };
    int ours = 0, others = 0;
    if ((rc = countTables(ours, others)) != SQLITE_OK)
        return fail(rc, sqlite3_errmsg(impl.db));
    if (ours != 2 && (ours != 0 || others != 0))
        return fail(SQLITE_NOTADB, "not an Orvix registry database");
    if (readOnly && ours == 0)
        return fail(SQLITE_CANTOPEN, "an empty file that cannot be written");

    // Only now that the file is known to be ours (the mode is written into its header):
    // write-ahead logging lets readers go on while another process writes. Where it is not
    // available (a read-only file, a file system without shared memory) the rollback
    // journal serves.
    rc = readOnly ? SQLITE_OK
                  : sqlite3_exec(impl.db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    if (IsDamage(rc))
        return fail(rc, sqlite3_errmsg(impl.db));

    if (ours == 0 && others == 0) {
        rc = sqlite3_exec(impl.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(impl.db, kSchema, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(impl.db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            std::string why = sqlite3_errmsg(impl.db);
            sqlite3_exec(impl.db, "ROLLBACK", nullptr, nullptr, nullptr);
            return fail(rc, why);
        }
    }

    // The columns and the hive roots this code relies on.
    sqlite3_stmt* probe = nullptr;
    rc = sqlite3_prepare_v2(impl.db, "SELECT key, name, type, data FROM reg_values LIMIT 0", -1,
                            &probe, nullptr);
    sqlite3_finalize(probe);
    probe = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(
            impl.db, "SELECT count(*) FROM reg_keys WHERE id IN (1, 2, 3) AND parent = 0", -1,
            &probe, nullptr);
    int roots = 0;
    if (rc == SQLITE_OK && (rc = sqlite3_step(probe)) == SQLITE_ROW) {
        roots = sqlite3_column_int(probe, 0);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(probe);
    if (rc != SQLITE_OK || roots != 3)
        return fail(SQLITE_NOTADB, "not an Orvix registry database");
    return Opened::Ok;
}

} // namespace

void Registry::Impl::Open(const std::string& file) {
    path = file;
    runtimeFaultReported = false;
    writeProblem.clear();
    readProblem.clear();
    lastError.clear();
    refused = false;
    std::string folderError;
    MakeParentFolders(file, folderError);

    std::string message;
    {
        FolderLock lock(ParentFolder(file));
        struct stat st {};
        const Found found = Inspect(file, st);
        struct stat folder {};
        const std::string parent = ParentFolder(file);
        const bool folderWritable =
            ::stat(parent.c_str(), &folder) == 0 && MayWrite(parent, folder);
        std::string reason;
        if (found == Found::Foreign || found == Found::NotAFile) {
            refused = true;
            message = found == Found::Foreign
                          ? "Orvix: the registry file \"" + file +
                                "\" is not an Orvix registry (not a database); it "
                                "was left as it is."
                          : "Orvix: the registry \"" + file +
                                "\" is not a plain file; it was left as it is.";
            writeProblem = message.substr(7);
        } else if ((found == Found::Nothing || found == Found::Empty) && !folderWritable) {
            message = "Orvix: the registry file \"" + file +
                      "\" cannot be created: its folder cannot be written" +
                      (folderError.empty() ? "" : " (" + folderError + ")") +
                      ". An empty registry is used and changes are not saved in this session.";
            writeProblem = "the registry file \"" + file + "\" cannot be created";
        } else if (found == Found::Database && (!MayWrite(file, st) || !folderWritable)) {
            // A registry that cannot take changes is still read, by every process alike.
            writeProblem = "the registry file \"" + file + "\" is read-only";
            if (TryOpen(*this, file, reason, true) == Opened::Ok)
                return;
            message = "Orvix: the registry file \"" + file + "\" could not be read (" + reason +
                      "). It cannot be written either; an empty registry is used.";
        } else {
            Opened opened = TryOpen(*this, file, reason);
            if (opened == Opened::Ok)
                return;
            if (opened == Opened::Damaged) {
                std::string aside, moveError;
                if (MoveAside(file, aside, moveError)) {
                    message = "Orvix: the registry file \"" + file + "\" could not be read (" +
                              reason + "). It was moved to \"" + aside +
                              "\" and an empty registry is used: all settings have their "
                              "defaults.";
                    std::string again;
                    if (TryOpen(*this, file, again) != Opened::Ok) {
                        message += " A new registry file could not be created (" + again +
                                   "); changes are not saved in this session.";
                        writeProblem = "the registry file \"" + file + "\" could not be created";
                    }
                } else {
                    message = "Orvix: the registry file \"" + file + "\" could not be read (" +
                              reason + ") and could not be moved aside (" + moveError +
                              "). An empty registry is used and changes are not saved in this "
                              "session.";
                    writeProblem = "the registry file \"" + file + "\" is damaged";
                }
            } else {
                message = "Orvix: the registry file \"" + file + "\" could not be opened (" +
                          reason + (folderError.empty() ? "" : "; " + folderError) +
                          "). An empty registry is used and changes are not saved in this "
                          "session.";
                writeProblem = "the registry file \"" + file + "\" could not be opened";
            }
        }
    }
    std::fprintf(stderr, "%s\n", message.c_str());
    recoveryMessage = message;
    readProblem = message.substr(7);
    if (db == nullptr) {
        // The session goes on in memory.
        if (sqlite3_open(":memory:", &db) != SQLITE_OK ||
            sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
            Close();
    }
}

} // namespace orvix::platform
