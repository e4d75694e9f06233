// CCvsEntriesInfo reads the CVS/Entries and CVS/Entries.Log of a file's directory, keeps
// what it read per directory until either file changes on disk, and finds and splits the
// line that describes the file. It decides no status; CCvsFileInfo does.
//
// A change is learnt from the kernel's change notification where it reports every change
// (CEntriesWatch), so that a lookup of a watched directory makes no stat at all; elsewhere
// from both files' stamps, compared at every lookup.
//
// The cache may be used from any thread: lookups of different directories run in parallel,
// and a snapshot handed out stays valid for as long as the caller holds it.
#pragma once

#include "platform/directory_watcher.h"
#include "platform/path_style.h"
#include "workingcopy/entries_snapshot.h"
#include "workingcopy/entry_time.h"
#include "workingcopy/file_stamp.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace orvix {

enum EntryKind {
    EntryFound,   // a line describes the file
    EntryUnknown, // no line, and something exists at the path
    EntryAbsent,  // no line, and nothing exists at the path
};

// One parsed entry: the result of ParseEntry.
struct CEntryInfo {
    EntryKind kind = EntryAbsent;
    std::string name;
    std::string revision;
    std::string timestamp;
    std::string options;
    std::string tagdate; // "T=tag", "D=date" or empty
    // Filled when kind is EntryFound.
    TimestampCheck timestampCheck = TimeMissing;
    // What stat() said about the path itself, read once for both the kind and the check.
    FileStamp file;
};

class CEntriesWatch;

// How the cache learns that a directory's Entries or Entries.Log changed.
enum class ChangeNotification {
    Watch,      // change notification where it reports every change; stamps elsewhere
    StampsOnly, // both files' stamps at every lookup, everywhere
};

class CCvsEntriesInfo {
public:
    // The largest Entries or Entries.Log read. A real Entries file takes about 60 bytes a
    // file (6 MB for 100,000 files in one folder); 32 MiB leaves five times that, while a
    // runaway or sparse file is refused before anything is read. A refused file is named
    // once in the pane and its folder's files have no known status.
    static constexpr std::size_t kMaxEntriesBytes = 32 * 1024 * 1024;

    // A snapshot judged by stamps is kept only when both files are older than this when
    // they are read: a later write then shows in the stamps, whatever the granularity of
    // the file system's times (a kernel clock tick, a second, FAT's two seconds).
    static constexpr std::int64_t kSettledNanos = 2'000'000'000;

    // The style decides the separator of the paths given and how names compare; paths in
    // the Windows style are never watched. watchLimit caps the watches the cache holds.
    // Folders are watched only once the cache is watchAfter old: setting watches up and
    // tearing them down costs milliseconds (many more over a folder with many entries, such
    // as /tmp), which a short-lived process like a command-line run never earns back. Until
    // then stamps serve, and a folder judged by stamps is watched at its first lookup after.
    explicit CCvsEntriesInfo(platform::PathStyle style = platform::PathStyle::Native,
                             ChangeNotification notification = ChangeNotification::Watch,
                             std::size_t watchLimit = platform::DirectoryWatcher::kKernelLimit,
                             std::chrono::milliseconds watchAfter = std::chrono::milliseconds(0));
    virtual ~CCvsEntriesInfo();
    CCvsEntriesInfo(const CCvsEntriesInfo&) = delete;
    CCvsEntriesInfo& operator=(const CCvsEntriesInfo&) = delete;

    platform::PathStyle Style() const { return style_; }

    // The snapshot of the directory of path, read again when Entries or Entries.Log changed,
    // or null when the path has no directory or Entries cannot be read. name receives the
    // file-name part of path.
    std::shared_ptr<const CEntriesSnapshot> GetEntries(const std::string& path, std::string& name);

    // The line that describes the file, or an empty text.
    std::string FindEntryLine(const std::string& path);

    CEntryInfo ParseEntry(const std::string& path);

    // The snapshot of one directory, read again when Entries or Entries.Log changed, or null
    // when Entries cannot be read. Stats both files unless the directory is watched.
    std::shared_ptr<const CEntriesSnapshot> GetDirectoryEntries(std::string_view directory);

    // Splits a path into its directory and file name at the style's last separator; false
    // when the path has no directory.
    bool SplitPath(std::string_view path, std::string_view& directory,
                   std::string_view& name) const;

    // The entry of a file found in a directory's snapshot (null: none), with the file's
    // own stat read now.
    static CEntryInfo ParseEntryIn(const std::string& path, std::string_view name,
                                   const CEntriesSnapshot* snapshot);

    // The cache key of a path's directory: the directory followed by "/CVS/Entries".
    std::string EntriesKey(std::string_view directory) const;

    // The number of directories cached (for tests and measurements).
    std::size_t CachedDirectories() const;
    // Whether the directory's snapshot is cached and trusted through change notification
    // (for tests and measurements).
    bool IsWatched(std::string_view directory);

private:
    struct Cached {
        std::shared_ptr<const CEntriesSnapshot> snapshot;
        bool watched = false; // trusted until a change is reported; else judged by stamps
        // Watching was tried and refused (a link on the way, a network file system, the
        // watch limit): not tried again at each lookup, only once the folder is read again.
        bool watchRefused = false;
    };
    // Snapshots being read while their directory is watched: whether a change was
    // reported meanwhile, which makes what was read unfit to keep.
    struct Reading {
        int readers = 0;
        bool changed = false;
    };

    std::shared_ptr<const CEntriesSnapshot> ReadSnapshot(const std::string& entriesPath,
                                                         const std::string& logPath) const;
    void ReportTooLarge(const std::string& path) const;
    // Applies the changes reported since the last call. Called with mutex_ held.
    void CollectChangesLocked();
    // True once folders may be watched (see watchAfter).
    bool WatchingStarted() const;

    platform::PathStyle style_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Cached> cache_;
    std::unique_ptr<CEntriesWatch> watch_; // null: stamps only
    std::chrono::steady_clock::time_point watchFrom_;
    std::unordered_map<std::string, Reading> reading_;
    mutable std::mutex reportMutex_;
    mutable std::unordered_set<std::string> reportedTooLarge_;
};

// Lookups of many files at once. Each directory's Entries and Entries.Log are checked once
// per batch, at its first file, instead of at every file; each file itself is still read
// at its own lookup. A batch is a moment's view: a change to Entries after a directory's
// first lookup shows in the next batch or single lookup, not in this one. Used on one
// thread, for one listing; it keeps the snapshots it met alive until it ends.
class CEntriesBatch {
public:
    explicit CEntriesBatch(CCvsEntriesInfo& info) : info_(info) {}

    CEntryInfo ParseEntry(const std::string& path);

private:
    const CEntriesSnapshot* SnapshotOf(std::string_view directory);

    CCvsEntriesInfo& info_;
    // Directory -> snapshot (null when Entries could not be read). Listings walk a folder's
    // files together, so the last directory is kept apart and tried first.
    std::unordered_map<std::string, std::shared_ptr<const CEntriesSnapshot>> checked_;
    std::string lastDirectory_;
    const CEntriesSnapshot* last_ = nullptr;
    bool hasLast_ = false;
};

} // namespace orvix
