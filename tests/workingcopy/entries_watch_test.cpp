// A single lookup stays right after any change on disk, whether the cache learns of it
// through change notification or through stamps: each change is made between two warm
// lookups of one status object and must show in the next one.
#include "workingcopy/file_info.h"

#include "support/test_support.h"
#include "wc_test_util.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace orvix {
namespace {

namespace fs = std::filesystem;

const std::string kStamp = test::CvsTime(test::kFeb5th2006);

std::string Line(const std::string& name, const std::string& revision) {
    return "/" + name + "/" + revision + "/" + kStamp + "//\n";
}

// Writes the same number of bytes over the file and sets its times back to the very
// nanosecond: only the status change time tells that anything happened.
void RewriteInPlaceKeepingTimes(const std::string& path, const std::string& content) {
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0) << path;
    ASSERT_EQ(static_cast<off_t>(content.size()), before.st_size) << path;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::futimens(fd, times), 0);
    ::close(fd);
}

// A working folder top/wc with two files under version control, both unchanged.
class WorkingFolder {
public:
    WorkingFolder() : top_(temp_ / "top"), dir_(top_ + "/wc") { Make(dir_, "1.1"); }

    static void Make(const std::string& dir, const std::string& revisionOfF) {
        test::WriteEntries(dir, Line("f", revisionOfF) + Line("g", "1.1") + "D\n");
        for (const char* name : {"f", "g"}) {
            test::WriteFile(dir + "/" + name, "x\n");
            test::SetMtime(dir + "/" + name, test::kFeb5th2006);
        }
    }
    const std::string& top() const { return top_; }
    const std::string& dir() const { return dir_; }
    std::string F() const { return dir_ + "/f"; }
    std::string Entries() const { return dir_ + "/CVS/Entries"; }
    std::string Log() const { return dir_ + "/CVS/Entries.Log"; }
    std::string Temp(const std::string& name) const { return temp_ / name; }

private:
    test::TempDir temp_;
    std::string top_;
    std::string dir_;
};

struct Change {
    const char* name;
    std::function<void(WorkingFolder&)> prepare; // before the warm lookups; may be empty
    std::function<void(WorkingFolder&)> change;
    const char* revision; // of f afterwards
    const char* label;
};

void Rename(const std::string& from, const std::string& to) {
    ASSERT_EQ(std::rename(from.c_str(), to.c_str()), 0) << from;
}

const Change kChanges[] = {
    {"EntriesRewrittenInPlaceSameSizeAndTimes",
     {},
     [](WorkingFolder& w) {
         RewriteInPlaceKeepingTimes(w.Entries(), Line("f", "1.2") + Line("g", "1.1") + "D\n");
     },
     "1.2",
     ""},
    {"EntriesReplacedByRenameWithTheOldTime",
     {},
     [](WorkingFolder& w) {
         const std::int64_t old = test::GetMtime(w.Entries());
         test::ReplaceByRename(w.Entries(), Line("f", "1.3") + Line("g", "1.1") + "D\n");
         test::SetMtime(w.Entries(), old);
     },
     "1.3",
     ""},
    {"EntriesLogCreated",
     {},
     [](WorkingFolder& w) { test::WriteFile(w.Log(), "A " + Line("f", "1.4")); },
     "1.4",
     ""},
    {"EntriesLogAppendedInPlace",
     [](WorkingFolder& w) { test::WriteFile(w.Log(), "A " + Line("h", "0")); },
     [](WorkingFolder& w) { std::ofstream(w.Log(), std::ios::app) << "R " << Line("f", "1.1"); },
     "", "Unknown"},
    {"EntriesLogRewrittenInPlaceSameSizeAndTimes",
     [](WorkingFolder& w) { test::WriteFile(w.Log(), "A " + Line("f", "1.4")); },
     [](WorkingFolder& w) { RewriteInPlaceKeepingTimes(w.Log(), "A " + Line("f", "1.5")); }, "1.5",
     ""},
    {"EntriesLogRemoved",
     [](WorkingFolder& w) { test::WriteFile(w.Log(), "A " + Line("f", "1.5")); },
     [](WorkingFolder& w) { ASSERT_EQ(std::remove(w.Log().c_str()), 0); }, "1.1", ""},
    {"CvsFolderRemovedAndRecreated",
     {},
     [](WorkingFolder& w) {
         fs::remove_all(w.dir() + "/CVS");
         test::WriteEntries(w.dir(), Line("f", "1.6"));
     },
     "1.6",
     ""},
    {"CvsFolderRemoved",
     {},
     [](WorkingFolder& w) { fs::remove_all(w.dir() + "/CVS"); },
     "",
     "Unknown"},
    {"CvsFolderRenamedAwayAndAnotherPutInItsPlace",
     {},
     [](WorkingFolder& w) {
         Rename(w.dir() + "/CVS", w.dir() + "/CVS.old");
         test::WriteEntries(w.dir(), Line("f", "1.7"));
     },
     "1.7",
     ""},
    {"WorkingFolderRenamedAndAnotherPutInItsPlace",
     {},
     [](WorkingFolder& w) {
         Rename(w.dir(), w.top() + "/wc.old");
         WorkingFolder::Make(w.dir(), "1.8");
     },
     "1.8",
     ""},
    {"FolderAboveRenamedAndAnotherPutInItsPlace",
     {},
     [](WorkingFolder& w) {
         Rename(w.top(), w.Temp("top.old"));
         WorkingFolder::Make(w.dir(), "1.9");
     },
     "1.9",
     ""},
    {"FolderAboveReplacedByASymbolicLinkToAnother",
     {},
     [](WorkingFolder& w) {
         WorkingFolder::Make(w.Temp("elsewhere/wc"), "1.10");
         Rename(w.top(), w.Temp("top.old"));
         fs::create_directory_symlink(w.Temp("elsewhere"), w.top());
     },
     "1.10",
     ""},
    {"FileItselfChanged",
     {},
     [](WorkingFolder& w) { test::SetMtime(w.F(), test::kFeb5th2006 + 10); },
     "1.1",
     "Modified"},
    {"FileItselfRemoved",
     {},
     [](WorkingFolder& w) { ASSERT_EQ(std::remove(w.F().c_str()), 0); },
     "1.1",
     "Missing"},
};

// How the status object is made, and whether its warm lookups are served by notification.
struct Mode {
    const char* name;
    ChangeNotification notification;
    std::size_t watchLimit;
    bool watched;
    std::chrono::milliseconds watchAfter{0};
} const kModes[] = {
    {"Watched", ChangeNotification::Watch, platform::DirectoryWatcher::kKernelLimit, true},
    {"StampsOnly", ChangeNotification::StampsOnly, platform::DirectoryWatcher::kKernelLimit, false},
    // Too few watches for the folders on the path: the cache falls back to stamps.
    {"WatchLimitReached", ChangeNotification::Watch, 2, false},
    // A cache too young to watch: stamps serve.
    {"NotWatchingYet", ChangeNotification::Watch, platform::DirectoryWatcher::kKernelLimit, false,
     std::chrono::hours(1)},
};

void PrintTo(const Mode& mode, std::ostream* out) {
    *out << mode.name;
}
void PrintTo(const Change& change, std::ostream* out) {
    *out << change.name;
}

class ChangeBetweenLookupsTest : public ::testing::TestWithParam<std::tuple<Mode, Change>> {};

TEST_P(ChangeBetweenLookupsTest, TheNextSingleLookupSeesIt) {
    const auto& [mode, c] = GetParam();
    WorkingFolder w;
    if (c.prepare)
        c.prepare(w);
    CCvsFileInfo info(platform::PathStyle::Native, mode.notification, mode.watchLimit,
                      mode.watchAfter);
    const CFileStatus before = info.GetFileStatus(w.F());
    EXPECT_EQ(info.GetFileStatus(w.F()).description, before.description); // warm
    EXPECT_EQ(info.IsWatched(w.dir()), mode.watched);

    c.change(w);
    const CFileStatus after = info.GetFileStatus(w.F());
    EXPECT_EQ(after.revision, c.revision) << after.description;
    EXPECT_EQ(after.label, c.label) << after.description;
    // The same answer as a status object that never saw the folder before.
    CCvsFileInfo fresh(platform::PathStyle::Native, ChangeNotification::StampsOnly);
    const CFileStatus cold = fresh.GetFileStatus(w.F());
    EXPECT_EQ(after.description, cold.description);
    EXPECT_EQ(after.flags, cold.flags);
    EXPECT_EQ(info.GetFileStatus(w.dir() + "/g").description,
              fresh.GetFileStatus(w.dir() + "/g").description);
    // And it stays right once warm again.
    EXPECT_EQ(info.GetFileStatus(w.F()).description, cold.description);
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangeBetweenLookupsTest,
                         ::testing::Combine(::testing::ValuesIn(kModes),
                                            ::testing::ValuesIn(kChanges)),
                         [](const auto& row) {
                             return std::string(std::get<0>(row.param).name) + "_" +
                                    std::get<1>(row.param).name;
                         });

// Events the kernel could not queue are lost: after an overflow no snapshot is trusted.
TEST(EntriesWatchTest, AnOverflowDropsEverySnapshot) {
    WorkingFolder busy;
    WorkingFolder quiet;
    CCvsFileInfo info;
    EXPECT_EQ(info.GetFileStatus(busy.F()).revision, "1.1");
    EXPECT_EQ(info.GetFileStatus(quiet.F()).revision, "1.1");
    ASSERT_TRUE(info.IsWatched(quiet.dir()));

    std::size_t queued = 16384;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queued;
    // Noise in the busy folder's CVS folder, in two files so that the kernel merges nothing.
    const int a =
        ::open((busy.dir() + "/CVS/Template").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const int b =
        ::open((busy.dir() + "/CVS/Notify").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    for (std::size_t i = 0; i <= queued; ++i)
        ASSERT_EQ(::write(i % 2 ? a : b, "x", 1), 1);
    ::close(a);
    ::close(b);
    // The one event that matters no longer fits in the queue.
    RewriteInPlaceKeepingTimes(quiet.Entries(), Line("f", "1.2") + Line("g", "1.1") + "D\n");

    EXPECT_EQ(info.GetFileStatus(quiet.F()).revision, "1.2");
    EXPECT_EQ(info.GetFileStatus(busy.F()).revision, "1.1");
    EXPECT_TRUE(info.IsWatched(quiet.dir())); // armed afresh
}

// A file system mounted over a folder on the path hides the working folder without any
// event on the watched folders; the change to the mount table drops every snapshot. The
// mount is made in a mount namespace of this test process's own.
TEST(EntriesWatchTest, AFileSystemMountedOverTheWayIsSeen) {
    if (::unshare(CLONE_NEWNS) != 0)
        GTEST_SKIP() << "no mount namespace of our own: " << std::strerror(errno);
    ASSERT_EQ(::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0)
        << std::strerror(errno);
    WorkingFolder w;
    CCvsFileInfo info; // after the move: it watches the mount table of its namespace
    EXPECT_EQ(info.GetFileStatus(w.F()).revision, "1.1");
    ASSERT_TRUE(info.IsWatched(w.dir()));
    ASSERT_EQ(::mount("orvix-test", w.top().c_str(), "tmpfs", 0, "size=1m"), 0)
        << std::strerror(errno);
    WorkingFolder::Make(w.dir(), "1.11");
    EXPECT_EQ(info.GetFileStatus(w.F()).revision, "1.11");
    ASSERT_EQ(::umount2(w.top().c_str(), MNT_DETACH), 0) << std::strerror(errno);
    EXPECT_EQ(info.GetFileStatus(w.F()).revision, "1.1");
}

// Where a change could reach the files without an event in the watched folders, the folder
// is not watched, and its stamps keep the lookups right.
TEST(EntriesWatchTest, FoldersWhoseChangesMightGoUnreportedAreJudgedByStamps) {
    struct Case {
        const char* what;
        std::function<std::string(WorkingFolder&)> reach; // the folder path to look up
    } cases[] = {
        {"a symbolic link on the way",
         [](WorkingFolder& w) {
             fs::create_directory_symlink(w.top(), w.Temp("link"));
             return w.Temp("link/wc");
         }},
        {"Entries with a second hard link",
         [](WorkingFolder& w) {
             fs::create_hard_link(w.Entries(), w.Temp("Entries.other"));
             return w.dir();
         }},
        {"Entries a symbolic link",
         [](WorkingFolder& w) {
             Rename(w.Entries(), w.Temp("Entries.real"));
             fs::create_symlink(w.Temp("Entries.real"), w.Entries());
             return w.dir();
         }},
        {"a path with a dot step", [](WorkingFolder& w) { return w.top() + "/./wc"; }},
    };
    for (const Case& c : cases) {
        WorkingFolder w;
        const std::string dir = c.reach(w);
        CCvsFileInfo info;
        EXPECT_EQ(info.GetFileStatus(dir + "/f").revision, "1.1") << c.what;
        EXPECT_FALSE(info.IsWatched(dir)) << c.what;
        RewriteInPlaceKeepingTimes(w.Entries(), Line("f", "1.2") + Line("g", "1.1") + "D\n");
        EXPECT_EQ(info.GetFileStatus(dir + "/f").revision, "1.2") << c.what;
    }
}

// Stamps alone: a snapshot is kept only once its files are old enough that a later write
// must change a stamp; a rewrite with the times set back still changes the status time.
TEST(EntriesWatchTest, StampsKeepOnlySnapshotsOlderThanTheClocksGranularity) {
    WorkingFolder w;
    CCvsEntriesInfo info(platform::PathStyle::Native, ChangeNotification::StampsOnly);
    std::string name;
    ASSERT_TRUE(info.GetEntries(w.F(), name));
    EXPECT_EQ(info.CachedDirectories(), 0u); // just written: a write in the same tick would hide

    std::this_thread::sleep_for(std::chrono::nanoseconds(CCvsEntriesInfo::kSettledNanos) +
                                std::chrono::milliseconds(100));
    const auto settled = info.GetEntries(w.F(), name);
    EXPECT_EQ(info.CachedDirectories(), 1u);
    EXPECT_EQ(info.GetEntries(w.F(), name), settled);

    RewriteInPlaceKeepingTimes(w.Entries(), Line("f", "1.2") + Line("g", "1.1") + "D\n");
    EXPECT_EQ(info.FindEntryLine(w.F()), Line("f", "1.2").substr(0, Line("f", "1.2").size() - 1));
}

// A process that is gone soon sets up no watch; one that stays watches a folder judged by
// stamps so far at its next lookup.
TEST(EntriesWatchTest, FoldersAreWatchedOnlyOnceTheCacheIsOldEnough) {
    WorkingFolder w;
    // Settled files, so that stamps keep the snapshot.
    std::this_thread::sleep_for(std::chrono::nanoseconds(CCvsEntriesInfo::kSettledNanos) +
                                std::chrono::milliseconds(100));
    // Far above what two lookups take on a loaded machine.
    const auto watchAfter = std::chrono::seconds(2);
    CCvsFileInfo info(platform::PathStyle::Native, ChangeNotification::Watch,
                      platform::DirectoryWatcher::kKernelLimit, watchAfter);
    for (int lookup = 0; lookup < 2; ++lookup) {
        EXPECT_EQ(info.GetFileStatus(w.F()).revision, "1.1");
        EXPECT_EQ(info.CachedDirectories(), 1u);
        EXPECT_FALSE(info.IsWatched(w.dir()));
    }

    std::this_thread::sleep_for(watchAfter + std::chrono::milliseconds(50));
    EXPECT_EQ(info.GetFileStatus(w.F()).revision, "1.1");
    EXPECT_TRUE(info.IsWatched(w.dir()));
    RewriteInPlaceKeepingTimes(w.Entries(), Line("f", "1.2") + Line("g", "1.1") + "D\n");
    EXPECT_EQ(info.GetFileStatus(w.F()).revision, "1.2");
    EXPECT_EQ(info.GetFileStatus(w.F()).revision, "1.2"); // and warm again
}

} // namespace
} // namespace orvix
