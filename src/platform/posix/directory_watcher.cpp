/*
 * Turns the kernel's inotify records for watched folders into WatchEvent callbacks without
 * blocking. Watch returns the kernel's watch number, which later events carry; Drain empties the
 * queue and passes on each record, and after WatchMounts it also reports changes of the mount
 * table. The set watches_ follows the live numbers: Watch adds to it, and Unwatch, UnwatchAll and
 * the kernel's own end-of-watch record take from it. FileSystemReportsAllChanges stands apart and
 * checks a path's file system against a fixed list.
 */
#include "platform/directory_watcher.h"

#include "platform/posix/io.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace orvix::platform {

namespace {

constexpr std::uint32_t kFolderItselfMask = IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr std::uint32_t kEntriesMask =
    IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

// Local disk and memory file systems: every change goes through this kernel.
constexpr std::uint32_t kReportingFileSystems[] = {
    EXT4_SUPER_MAGIC, // also ext2 and ext3
    XFS_SUPER_MAGIC,      BTRFS_SUPER_MAGIC, TMPFS_MAGIC,       RAMFS_MAGIC,       F2FS_SUPER_MAGIC,
    REISERFS_SUPER_MAGIC, NILFS_SUPER_MAGIC, MSDOS_SUPER_MAGIC, EXFAT_SUPER_MAGIC,
    0x2FC12FC1, // zfs
    0x3153464A, // jfs
    0xCA451A4E, // bcachefs
};

WatchEventKind KindOf(std::uint32_t mask, bool named) {
    if (mask & IN_Q_OVERFLOW)
        return WatchEventKind::Overflow;
    if (mask & IN_IGNORED)
        return WatchEventKind::WatchEnded;
    if (mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT))
        return WatchEventKind::FolderGone;
    if (mask & (IN_CREATE | IN_MOVED_TO))
        return WatchEventKind::EntryAdded;
    if (mask & (IN_DELETE | IN_MOVED_FROM))
        return WatchEventKind::EntryRemoved;
    // What remains is IN_MODIFY or IN_ATTRIB. The kernel also raises IN_ATTRIB for entries of a
    // watched folder, so the name decides, and a watch on the folder alone can report a changed
    // entry too.
    return named ? WatchEventKind::EntryChanged : WatchEventKind::FolderChanged;
}

} // namespace

DirectoryWatcher::DirectoryWatcher(std::size_t watchLimit) : watchLimit_(watchLimit) {
    fd_.reset(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    // A constructor cannot return the error, so it is kept for Watch to put back into errno.
    if (!fd_)
        openError_ = errno;
}

DirectoryWatcher::~DirectoryWatcher() = default;

int DirectoryWatcher::Watch(const std::string& path, WatchScope scope) {
    if (!fd_) {
        errno = openError_;
        return -1;
    }
    // IN_MASK_ADD widens the mask of a folder that is already watched; without it, a later watch
    // on the folder alone would drop the entry events. IN_ONLYDIR makes a path that is not a
    // folder fail.
    std::uint32_t mask = IN_ONLYDIR | IN_MASK_ADD | kFolderItselfMask;
    if (scope == WatchScope::FolderAndEntries)
        mask |= kEntriesMask;
    const int watch = ::inotify_add_watch(fd_.get(), path.c_str(), mask);
    if (watch < 0)
        return -1;
    // The kernel is asked first because only its number shows whether the folder is watched
    // already. A known number passes even at the limit; a new one is taken back. With a limit of 2
    // and two folders watched, a third fails with ENOSPC, set after the removal so that call
    // cannot overwrite it.
    if (watchLimit_ != kKernelLimit && !watches_.contains(watch) &&
        watches_.size() >= watchLimit_) {
        ::inotify_rm_watch(fd_.get(), watch);
        errno = ENOSPC;
        return -1;
    }
    watches_.insert(watch);
    return watch;
}

bool DirectoryWatcher::WatchMounts() {
    if (!mounts_)
        mounts_.reset(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
    return mounts_.valid();
}

void DirectoryWatcher::Unwatch(int watch) {
    // A number the set no longer holds is not passed to the kernel, which may have ended that
    // watch itself.
    if (watches_.erase(watch) != 0)
        ::inotify_rm_watch(fd_.get(), watch);
}

void DirectoryWatcher::UnwatchAll() {
    for (const int watch : watches_)
        ::inotify_rm_watch(fd_.get(), watch);
    watches_.clear();
}

bool DirectoryWatcher::Drain(const std::function<void(const WatchEvent&)>& onEvent) {
    if (!fd_)
        return false;
    if (mounts_) {
        // One call asks both: nothing queued and the same mounts is the common case.
        pollfd ready[2] = {{fd_.get(), POLLIN, 0}, {mounts_.get(), POLLPRI, 0}};
        if (RetryOnEintr([&] { return ::poll(ready, 2, 0); }) < 0)
            return false;
        // The kernel flags a changed mount table this way on mountinfo. It is reported ahead of
        // the queued records, and also when there are none.
        if (ready[1].revents & (POLLPRI | POLLERR)) {
            WatchEvent changed;
            changed.kind = WatchEventKind::MountsChanged;
            onEvent(changed);
        }
        if (!(ready[0].revents & POLLIN))
            return (ready[0].revents & (POLLERR | POLLNVAL)) == 0;
    }
    // Room for many events at once; one event never exceeds a header and NAME_MAX + 1.
    alignas(inotify_event) char buffer[16 * 1024];
    while (true) {
        const ssize_t got = ReadSome(fd_.get(), buffer, sizeof buffer);
        // An empty queue gives EAGAIN, which is the normal way out of the loop; another error
        // returns false.
        if (got < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        if (got == 0)
            return false;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
            inotify_event header;
            std::memcpy(&header, buffer + at, sizeof header);
            const char* name = buffer + at + sizeof header;
            WatchEvent event;
            event.watch = header.wd;
            // The kernel pads names with zero bytes that len includes. For "a.txt" with len 16 the
            // name is 5 characters, but the next record starts 16 + 16 = 32 bytes on.
            event.name = header.len ? std::string_view(name, ::strnlen(name, header.len))
                                    : std::string_view();
            event.kind = KindOf(header.mask, !event.name.empty());
            // The kernel has already dropped this watch. The number leaves the set before the
            // callback, so an Unwatch called from there does nothing.
            if (event.kind == WatchEventKind::WatchEnded)
                watches_.erase(header.wd);
            onEvent(event);
            at += static_cast<ssize_t>(sizeof header + header.len);
        }
    }
}

bool FileSystemReportsAllChanges(const std::string& path) {
    struct statfs info {};
    if (RetryOnEintr([&] { return ::statfs(path.c_str(), &info); }) != 0)
        return false;
    // Cutting to 32 bits drops any sign extension, so values with the top bit set, such as
    // 0xCA451A4E, still match.
    const auto type = static_cast<std::uint32_t>(info.f_type);
    for (const std::uint32_t known : kReportingFileSystems)
        if (type == known)
            return true;
    return false;
}

} // namespace orvix::platform
