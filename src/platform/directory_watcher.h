// Change notification for folders, for a cache that must know that what it read is still
// what is on disk. Over Linux inotify, one descriptor per watcher. No thread waits on it: the
// kernel queues an event inside the system call that made the change, so a Drain after a write has
// returned always sees it.
//
// A DirectoryWatcher is not thread-safe; its owner serialises the calls. It owns its
// descriptor (close-on-exec, non-blocking) and every watch on it; they end with it.
#pragma once

#include "platform/unique_fd.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace orvix::platform {

// What a watch reports.
enum class WatchScope {
    FolderItself, // the folder renamed, deleted, its attributes changed, its file system unmounted
    FolderAndEntries, // that, and entries created, removed, renamed, written or their attributes
                      // changed
};

enum class WatchEventKind {
    EntryChanged,  // an entry's contents or attributes
    EntryAdded,    // created, or renamed into the folder
    EntryRemoved,  // deleted, or renamed out of the folder
    FolderChanged, // the folder's own attributes (permissions, owner, times)
    FolderGone,    // the folder renamed or deleted, or its file system unmounted
    WatchEnded,    // the watch no longer exists; its id will not report again
    Overflow,      // the kernel's queue overflowed: events were lost, on any watch
    MountsChanged, // a file system was mounted or unmounted somewhere (WatchMounts)
};

struct WatchEvent {
    int watch = -1; // the id Watch returned; -1 for an overflow or the mounts
    WatchEventKind kind = WatchEventKind::Overflow;
    std::string_view name; // the entry's name; empty for the folder itself
};

class DirectoryWatcher {
public:
    // No limit of our own: the kernel's (fs.inotify.max_user_watches) holds.
    static constexpr std::size_t kKernelLimit = 0;

    // watchLimit below the kernel's caps the watches this watcher holds; a watch beyond it
    // fails as the kernel's own limit does (ENOSPC).
    explicit DirectoryWatcher(std::size_t watchLimit = kKernelLimit);
    ~DirectoryWatcher();
    DirectoryWatcher(const DirectoryWatcher&) = delete;
    DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

    // False when the kernel refused a notification descriptor; errno of the refusal in
    // OpenError(). Every Watch then fails.
    bool valid() const { return fd_.valid(); }
    int OpenError() const { return openError_; }
    // Readable when events are queued (for a caller that wants to poll).
    int fd() const { return fd_.get(); }

    // Watches the folder at path (symbolic links followed). Watching a folder already
    // watched adds the scope to its watch and returns the same id. -1 with errno set on
    // failure: ENOSPC (the watch limit), EACCES, ENOENT, ENOTDIR, ...
    int Watch(const std::string& path, WatchScope scope);
    // Also reports changes to the process's mount table: a file system mounted over a
    // watched path hides the folder without an event on it. False when the table cannot
    // be opened.
    bool WatchMounts();
    // Ends a watch; a WatchEnded event for it follows.
    void Unwatch(int watch);
    // Ends every watch.
    void UnwatchAll();
    std::size_t WatchCount() const { return watches_.size(); }

    // Hands every event queued so far to onEvent, in order, without waiting. False when the
    // descriptor failed: events may have been lost, as after an overflow.
    bool Drain(const std::function<void(const WatchEvent&)>& onEvent);

private:
    UniqueFd fd_;
    UniqueFd mounts_; // /proc/self/mountinfo: POLLPRI after a change to the table
    int openError_ = 0;
    std::size_t watchLimit_;
    std::unordered_set<int> watches_;
};

// Whether every change to the folder's files, whoever makes it, is reported by the kernel.
// True for the local disk and memory file systems; false for network and user-space file
// systems (NFS, SMB/CIFS, FUSE, 9p, ...), whose other clients change files unseen, for an
// unknown kind and when the path cannot be examined.
bool FileSystemReportsAllChanges(const std::string& path);

} // namespace orvix::platform
