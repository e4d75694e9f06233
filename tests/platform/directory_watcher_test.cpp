// Folder change notification over the real kernel: what each change reports, scopes, the
// watch limit of our own, a queue that overflows, and which file systems report everything.
#include "platform/directory_watcher.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orvix::platform {
namespace {

// Leaves out the watch number, which DrainAll has already filtered on, so expected events can be
// written as plain literals and compared in order.
struct Seen {
    WatchEventKind kind;
    std::string name;
    bool operator==(const Seen&) const = default;
};

// GoogleTest uses this to print the lists when a comparison fails; the kind appears as its number
// in the enum.
std::ostream& operator<<(std::ostream& out, const Seen& seen) {
    return out << static_cast<int>(seen.kind) << ":" << seen.name;
}

// Empties the queue and keeps the events of one watch, in the order they arrived. An overflow is
// kept whatever its watch, because lost events concern every watch. Passing -1 collects events
// tied to no folder, as the mount test does.
std::vector<Seen> DrainAll(DirectoryWatcher& watcher, int watch) {
    std::vector<Seen> seen;
    EXPECT_TRUE(watcher.Drain([&](const WatchEvent& event) {
        if (event.watch == watch || event.kind == WatchEventKind::Overflow)
            seen.push_back({event.kind, std::string(event.name)});
    }));
    return seen;
}

TEST(DirectoryWatcherTest, EachChangeIsQueuedByTheCallThatMadeIt) {
    test::TempDir temp;
    const std::string dir = temp / "w";
    test::MakeDirs(dir);
    // Written before the watch starts, so its creation is not reported; it is there for the later
    // replacement and removal.
    test::WriteFile(dir + "/old", "x");
    using K = WatchEventKind;
    // The cases run in order on one folder and build on each other: "f" is created, changed,
    // renamed to "g" and deleted. Moving or dropping a row changes what the later ones find.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<Seen> expected;
    } cases[] = {
        {"nothing", [] {}, {}},
        {"create", [&] { test::WriteFile(dir + "/f", ""); }, {{K::EntryAdded, "f"}}},
        {"append",
         [&] { std::ofstream(dir + "/f", std::ios::app) << "more"; },
         {{K::EntryChanged, "f"}}},
        {"chmod an entry", [&] { ::chmod((dir + "/f").c_str(), 0600); }, {{K::EntryChanged, "f"}}},
        {"rename within",
         [&] { std::rename((dir + "/f").c_str(), (dir + "/g").c_str()); },
         {{K::EntryRemoved, "f"}, {K::EntryAdded, "g"}}},
        {"delete", [&] { ::unlink((dir + "/g").c_str()); }, {{K::EntryRemoved, "g"}}},
        {"replace by rename",
         [&] {
             // The new file is made outside the watched folder, so that the rename is the only
             // change seen. Replacing "old" gives one EntryAdded and no EntryRemoved for the file
             // that was overwritten.
             test::WriteFile(temp / "new", "y");
             std::rename((temp / "new").c_str(), (dir + "/old").c_str());
         },
         {{K::EntryAdded, "old"}}},
        {"chmod the folder", [&] { ::chmod(dir.c_str(), 0750); }, {{K::FolderChanged, ""}}},
        {"rename the folder",
         [&] { std::rename(dir.c_str(), (temp / "moved").c_str()); },
         {{K::FolderGone, ""}}},
        {"remove it where it went",
         [&] { std::filesystem::remove_all(temp / "moved"); },
         {{K::EntryRemoved, "old"}, {K::FolderGone, ""}, {K::WatchEnded, ""}}},
    };
    DirectoryWatcher watcher;
    ASSERT_TRUE(watcher.valid()) << watcher.OpenError();
    const int watch = watcher.Watch(dir, WatchScope::FolderAndEntries);
    ASSERT_GE(watch, 0);
    // There is no wait between change and drain: inotify queues an event before the system call
    // that caused it returns. Each drain must also empty the queue, or a leftover would show up in
    // the next case.
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(DrainAll(watcher, watch), c.expected) << c.what;
    }
    EXPECT_EQ(watcher.WatchCount(), 0u); // the ended watch is gone
}

TEST(DirectoryWatcherTest, ScopesAddUpOnTheSameFolder) {
    test::TempDir temp;
    DirectoryWatcher watcher;
    const int itself = watcher.Watch(temp.path(), WatchScope::FolderItself);
    ASSERT_GE(itself, 0);
    // Entries are not its business, nor the link count that a new subfolder changes.
    test::WriteFile(temp / "a", "");
    // Making and removing a subfolder changes the link count of the parent, which reaches the
    // watcher as a change to the folder's own attributes.
    test::MakeDirs(temp / "sub");
    std::filesystem::remove(temp / "sub");
    EXPECT_TRUE(DrainAll(watcher, itself).empty());

    // A second call for a watched folder returns the same number and widens its scope; asking for
    // the smaller scope afterwards takes nothing away, so the entry "b" is still reported.
    EXPECT_EQ(watcher.Watch(temp.path(), WatchScope::FolderAndEntries), itself);
    EXPECT_EQ(watcher.Watch(temp.path(), WatchScope::FolderItself), itself); // not narrowed
    test::WriteFile(temp / "b", "");
    EXPECT_EQ(DrainAll(watcher, itself), (std::vector<Seen>{{WatchEventKind::EntryAdded, "b"}}));
    EXPECT_EQ(watcher.WatchCount(), 1u);

    EXPECT_EQ(watcher.Watch(temp / "missing", WatchScope::FolderItself), -1);
    EXPECT_EQ(errno, ENOENT);
    // "a" exists but is a regular file, so the error differs from that of a missing path.
    EXPECT_EQ(watcher.Watch(temp / "a", WatchScope::FolderItself), -1);
    EXPECT_EQ(errno, ENOTDIR);
}

TEST(DirectoryWatcherTest, ALimitOfOurOwnRefusesAsTheKernelWould) {
    test::TempDir temp;
    test::MakeDirs(temp / "one");
    test::MakeDirs(temp / "two");
    // The argument is the highest number of watches this watcher may hold at once.
    DirectoryWatcher watcher(1);
    const int one = watcher.Watch(temp / "one", WatchScope::FolderItself);
    ASSERT_GE(one, 0);
    // ENOSPC is also what inotify gives when the user's watch limit is reached, so callers need to
    // handle only one error.
    EXPECT_EQ(watcher.Watch(temp / "two", WatchScope::FolderItself), -1);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(watcher.Watch(temp / "one", WatchScope::FolderAndEntries), one); // not a new one
    watcher.Unwatch(one);
    // Unwatch frees its place at once, with no drain needed in between.
    EXPECT_GE(watcher.Watch(temp / "two", WatchScope::FolderItself), 0);
    EXPECT_EQ(watcher.WatchCount(), 1u);
}

// More events than the kernel queues: the drain says so, and the watcher keeps working.
TEST(DirectoryWatcherTest, AnOverflowingQueueIsReported) {
    test::TempDir temp;
    // Used when the file cannot be opened: the extraction then leaves the variable as it is.
    std::size_t queued = 16384;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queued;
    DirectoryWatcher watcher;
    const int watch = watcher.Watch(temp.path(), WatchScope::FolderAndEntries);
    ASSERT_GE(watch, 0);
    // Alternate two files: the kernel merges an event with the same one queued just before.
    const int a = ::open((temp / "a").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    // The watch is already running, so creating the two files puts events in the queue too.
    const int b = ::open((temp / "b").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // Makes one write more than the queue holds: with a limit of 16384 there are 16385 writes, on
    // top of the two creations. Nothing is drained meanwhile, so the queue must overflow.
    for (std::size_t i = 0; i <= queued; ++i) {
        ASSERT_EQ(::write(i % 2 ? a : b, "x", 1), 1);
    }
    ::close(a);
    ::close(b);
    bool overflow = false;
    std::size_t events = 0;
    ASSERT_TRUE(watcher.Drain([&](const WatchEvent& event) {
        overflow = overflow || event.kind == WatchEventKind::Overflow;
        ++events;
    }));
    EXPECT_TRUE(overflow);
    // A full queue plus the overflow event itself, so at most 16385 for a limit of 16384.
    EXPECT_LE(events, queued + 1);
    test::WriteFile(temp / "c", "");
    EXPECT_EQ(DrainAll(watcher, watch), (std::vector<Seen>{{WatchEventKind::EntryAdded, "c"}}));
}

// Mounting and unmounting are reported once each; made in this process's own namespace.
TEST(DirectoryWatcherTest, MountTableChangesAreReported) {
    // Needs privileges that an ordinary user often lacks, hence the skip. The process stays in the
    // new namespace after the test.
    if (::unshare(CLONE_NEWNS) != 0)
        GTEST_SKIP() << "no mount namespace of our own: " << std::strerror(errno);
    // A new namespace can still share mount events with the one it was copied from. Making the
    // whole tree private keeps the mounts below from spreading to the rest of the system.
    ASSERT_EQ(::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
    test::TempDir temp;
    DirectoryWatcher watcher;
    ASSERT_TRUE(watcher.WatchMounts());
    const std::vector<Seen> none;
    const std::vector<Seen> changed = {{WatchEventKind::MountsChanged, ""}};
    // Mounts made before WatchMounts do not count as a change.
    EXPECT_EQ(DrainAll(watcher, -1), none);
    ASSERT_EQ(::mount("orvix-test", temp.path().c_str(), "tmpfs", 0, "size=1m"), 0);
    EXPECT_EQ(DrainAll(watcher, -1), changed);
    // The previous drain used up the change, so it is not reported again.
    EXPECT_EQ(DrainAll(watcher, -1), none);
    ASSERT_EQ(::umount2(temp.path().c_str(), 0), 0);
    EXPECT_EQ(DrainAll(watcher, -1), changed);
}

TEST(DirectoryWatcherTest, TheDescriptorIsNeitherInheritedNorBlocking) {
    DirectoryWatcher watcher;
    ASSERT_TRUE(watcher.valid());
    // Close-on-exec is a descriptor flag and non-blocking a file status flag, so they are read
    // with different fcntl commands.
    EXPECT_TRUE(::fcntl(watcher.fd(), F_GETFD) & FD_CLOEXEC);
    EXPECT_TRUE(::fcntl(watcher.fd(), F_GETFL) & O_NONBLOCK);
    bool called = false;
    EXPECT_TRUE(watcher.Drain([&](const WatchEvent&) { called = true; })); // nothing: no wait
    EXPECT_FALSE(called);
}

TEST(FileSystemReportsAllChangesTest, LocalDisksAndMemoryButNotKernelViewsOrNothing) {
    test::TempDir temp;
    struct Case {
        std::string path;
        bool reports;
    } cases[] = {
        {temp.path(), true},   // the test's own disk
        {"/dev/shm", true},    // tmpfs
        {"/proc/self", false}, // contents the kernel makes up as it is read
        {"/sys/kernel", false}, {temp / "missing", false},
    };
    // A path that does not exist counts as not reporting, so a caller gets false rather than an
    // error.
    for (const Case& c : cases)
        EXPECT_EQ(FileSystemReportsAllChanges(c.path), c.reports) << c.path;
}

} // namespace
} // namespace orvix::platform
