/*
 * Checks how the reader of CVS/Entries finds, caches and interprets the lines of a folder. A
 * lookup takes the path of a file, goes to the Entries and Entries.Log of its folder and returns a
 * shared snapshot, which is kept until something on disk changes. ParseEntry adds the state of the
 * file itself and compares its time with the one in the entry. The tests write real files into a
 * temporary folder, change them between lookups and compare snapshots by pointer to see whether
 * the reader read again.
 */
#include "workingcopy/entries_info.h"

#include "host/services/recording_target.h"
#include "support/test_support.h"
#include "wc_test_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>

namespace orvix {
namespace {

using namespace std::string_literals;
using test::TempDir;
using test::WriteEntries;
using test::WriteFile;

class EntriesInfoTest : public ::testing::Test {
protected:
    std::string Dir() const { return temp_ / "wc"; }
    std::string Entries() const { return Dir() + "/CVS/Entries"; }
    std::string Log() const { return Dir() + "/CVS/Entries.Log"; }
    // The file name must come back even when there is no snapshot, so the check on it comes before
    // the result is known. Tests that expect null use this helper as well.
    std::shared_ptr<const CEntriesSnapshot> Snapshot(const std::string& file = "a.c") {
        std::string name;
        auto s = reader_.GetEntries(Dir() + "/" + file, name);
        EXPECT_EQ(name, file);
        return s;
    }

    TempDir temp_;
    CCvsEntriesInfo reader_;
};

TEST_F(EntriesInfoTest, KeyIsTheDirectoryFollowedByCvsEntries) {
    EXPECT_EQ(reader_.EntriesKey("/w/app"), "/w/app/CVS/Entries");
    CCvsEntriesInfo windows(platform::PathStyle::Windows);
    EXPECT_EQ(windows.EntriesKey("C:\\w\\app"), "C:\\w\\app\\Cvs\\Entries");
}

TEST_F(EntriesInfoTest, ReadsOnceAndKeepsTheSnapshotWhileNothingChanges) {
    WriteEntries(Dir(), "/a.c/1.1/t//\n/b.c/1.2/t//\nD\n");
    auto first = Snapshot();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->EntriesLines().size(), 3u);
    // The same pointer means that nothing was read again: two files of one folder share one cached
    // snapshot.
    EXPECT_EQ(Snapshot("b.c"), first);
    EXPECT_EQ(reader_.CachedDirectories(), 1u);
    EXPECT_EQ(reader_.FindEntryLine(Dir() + "/b.c"), "/b.c/1.2/t//");
}

TEST_F(EntriesInfoTest, ChangesOnDiskForceAReadOnTheNextLookup) {
    WriteEntries(Dir(), "/a.c/1.1/t//\n");
    const std::int64_t base = test::GetMtime(Entries());
    auto snapshot = Snapshot();
    ASSERT_TRUE(snapshot);

    struct Step {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"touch Entries", [&] { test::SetMtime(Entries(), base + 10); }},
        {"create Entries.Log", [&] { WriteFile(Log(), "A /n.c/0/x//\n"); }},
        {"touch Entries.Log", [&] { test::SetMtime(Log(), base + 20); }},
        {"delete Entries.Log", [&] { ASSERT_EQ(std::remove(Log().c_str()), 0); }},
        // CVS replaces Entries by rename; even with the old time the new file is noticed.
        {"replace Entries by rename, same time",
         [&] {
             // The new line is as long as the old one and the old time is put back, so neither
             // size nor modification time gives the change away.
             const std::int64_t old = test::GetMtime(Entries());
             test::ReplaceByRename(Entries(), "/a.c/1.2/t//\n");
             test::SetMtime(Entries(), old);
         }},
    };
    // The steps build on each other: Entries.Log must exist before it can be touched or deleted.
    // Any single change has to lead to a new snapshot, and the lookup after it has to reuse that
    // one.
    for (const auto& step : steps) {
        step.change();
        auto next = Snapshot();
        ASSERT_TRUE(next) << step.what;
        // The old snapshot is still held at this point, so a new one cannot get the same address
        // by chance.
        EXPECT_NE(next, snapshot) << step.what;
        EXPECT_EQ(Snapshot(), next) << step.what; // and then kept again
        snapshot = next;
    }
    EXPECT_EQ(reader_.FindEntryLine(Dir() + "/a.c"), "/a.c/1.2/t//");
    EXPECT_EQ(reader_.CachedDirectories(), 1u);
}

TEST_F(EntriesInfoTest, LogLinesApplyToTheFiles) {
    WriteEntries(Dir(), "/a.c/1.1/t//\n/b.c/1.1/t//\n",
                 "A /n.c/0/Initial n.c//\nR /b.c/1.1/t//\nA /c.c/0/x//\nR /c.c/0/x//\n");
    // n.c exists in the log alone and is found through its A line, while the R line hides b.c
    // although Entries still has it. c.c has both an A and an R line in the log and is still
    // found.
    EXPECT_EQ(reader_.FindEntryLine(Dir() + "/n.c"), "/n.c/0/Initial n.c//");
    EXPECT_EQ(reader_.FindEntryLine(Dir() + "/b.c"), "");
    EXPECT_EQ(reader_.FindEntryLine(Dir() + "/c.c"), "/c.c/0/x//");
    EXPECT_EQ(reader_.FindEntryLine(Dir() + "/a.c"), "/a.c/1.1/t//");
    auto s = Snapshot();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->HasLog());
    EXPECT_EQ(s->LogLines().size(), 4u);
}

TEST_F(EntriesInfoTest, NothingIsCachedWhenEntriesCannotBeRead) {
    test::MakeDirs(Dir() + "/CVS/Entries"); // a folder where the file should be
    EXPECT_FALSE(Snapshot());
    EXPECT_EQ(reader_.CachedDirectories(), 0u);
    // Without a CVS folder at all.
    std::string name;
    // The folder does not exist either, and the failed lookup must not leave an empty cache slot
    // behind.
    EXPECT_FALSE(reader_.GetEntries(temp_ / "other/a.c", name));
    EXPECT_EQ(reader_.CachedDirectories(), 0u);
}

// A pipe would block the reader for ever; a pipe or folder in place of either file counts
// as no file at all.
TEST_F(EntriesInfoTest, PipesAndFoldersInPlaceOfTheFilesAreNoFiles) {
    WriteEntries(Dir(), "/a.c/1.1/t//\n");
    struct Kind {
        const char* what;
        std::function<void(const std::string&)> make;
    } kinds[] = {
        {"pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0) << p; }},
        {"folder", [](const std::string& p) { test::MakeDirs(p); }},
    };
    for (const auto& kind : kinds) {
        kind.make(Log());
        auto s = Snapshot();
        ASSERT_TRUE(s) << kind.what;
        // The snapshot is still made from Entries alone; a bad log does not spoil it.
        EXPECT_FALSE(s->HasLog()) << kind.what;
        EXPECT_EQ(reader_.FindEntryLine(Dir() + "/a.c"), "/a.c/1.1/t//") << kind.what;
        EXPECT_EQ(Snapshot(), s) << kind.what; // kept while nothing changes
        // Clears the place for the next kind, and works for a pipe and a folder alike.
        std::filesystem::remove_all(Log());
    }
    for (const auto& kind : kinds) {
        // The ASSERT checks that something was there to remove: the regular file in the first
        // round, the pipe in the second.
        ASSERT_TRUE(std::filesystem::remove_all(Entries()));
        kind.make(Entries());
        EXPECT_FALSE(Snapshot()) << kind.what;
        // a.c itself was not created, so with no usable Entries there is neither a file nor an
        // entry.
        EXPECT_EQ(reader_.ParseEntry(Dir() + "/a.c").kind, EntryAbsent) << kind.what;
        EXPECT_EQ(reader_.CachedDirectories(), 0u) << kind.what;
    }
}

// A runaway file (here sparse: huge but cheap to make) is refused before it is read, named
// once in the pane, and the folder's files have no known status.
TEST_F(EntriesInfoTest, AnEntriesFileAboveTheLimitIsRefusedAndNamedOnce) {
    test::RecordingOutputTarget pane;
    WriteEntries(Dir(), "/a.c/1.1/t//\n");
    for (const std::string& file : {Entries(), Log()}) {
        // One byte over the limit. truncate sets the size without writing the bytes, but it needs
        // an existing file, which is why the log is created first.
        const auto size = static_cast<off_t>(CCvsEntriesInfo::kMaxEntriesBytes + 1);
        ASSERT_EQ(::truncate(file == Log() ? (WriteFile(file, ""), file.c_str()) : file.c_str(),
                             size),
                  0);
        EXPECT_FALSE(Snapshot()) << file;
        // Asked twice, because a refused file is not cached and the second lookup meets it again.
        // The message below must still appear just once.
        EXPECT_FALSE(Snapshot()) << file;
        EXPECT_EQ(reader_.ParseEntry(Dir() + "/a.c").kind, EntryAbsent) << file;
        EXPECT_EQ(reader_.CachedDirectories(), 0u) << file;
        EXPECT_EQ(pane.CountLinesStartingWith("Orvix: \"" + file + "\" is larger than 32 MiB"), 1)
            << pane.Raw();
        // Restores a small Entries and removes the log, so that the second round tests the
        // oversized log next to a good Entries file.
        WriteEntries(Dir(), "/a.c/1.1/t//\n");
        std::filesystem::remove(Log());
    }
    ASSERT_TRUE(Snapshot()); // a file within the limit is read again
}

TEST_F(EntriesInfoTest, AnEntriesFileThatGoesAwayLeavesTheCache) {
    WriteEntries(Dir(), "/a.c/1.1/t//\n");
    ASSERT_TRUE(Snapshot());
    ASSERT_EQ(std::remove(Entries().c_str()), 0);
    // The cached snapshot must not be served once its file is gone.
    EXPECT_FALSE(Snapshot());
    EXPECT_EQ(reader_.CachedDirectories(), 0u);
}

TEST_F(EntriesInfoTest, ParseEntryKinds) {
    // The T in front of the last field marks a tag, and the reader reports it as "T=rel_2".
    WriteEntries(Dir(), "/a.c/1.1/" + test::CvsTime(test::kFeb5th2006) + "//Trel_2\n");
    WriteFile(Dir() + "/a.c", "x");
    test::SetMtime(Dir() + "/a.c", test::kFeb5th2006);
    WriteFile(Dir() + "/u.c", "x");

    CEntryInfo a = reader_.ParseEntry(Dir() + "/a.c");
    EXPECT_EQ(a.kind, EntryFound);
    EXPECT_EQ(a.name, "a.c");
    EXPECT_EQ(a.revision, "1.1");
    // Days below 10 are padded with a blank, so there are two spaces before the 5. The comparison
    // works on this form.
    EXPECT_EQ(a.timestamp, "Sun Feb  5 10:11:12 2006");
    EXPECT_EQ(a.tagdate, "T=rel_2");
    EXPECT_EQ(a.timestampCheck, TimeSame);

    // A file on disk without an entry is unknown; with neither file nor entry it is absent.
    EXPECT_EQ(reader_.ParseEntry(Dir() + "/u.c").kind, EntryUnknown);
    EXPECT_EQ(reader_.ParseEntry(Dir() + "/gone.c").kind, EntryAbsent);
    EXPECT_EQ(reader_.ParseEntry(Dir()).kind, EntryUnknown); // a folder exists there
    // Paths without a separator, and folders without CVS.
    EXPECT_EQ(reader_.ParseEntry("no-such-file-here").kind, EntryAbsent);
    // The period names a folder that exists, although the path has no separator to split at.
    EXPECT_EQ(reader_.ParseEntry(".").kind, EntryUnknown);
    WriteFile(temp_ / "plain.c", "x");
    EXPECT_EQ(reader_.ParseEntry(temp_ / "plain.c").kind, EntryUnknown);
}

TEST_F(EntriesInfoTest, RemovedRevisionTurnsAnyChangeIntoRemoved) {
    // The minus before the revision marks a file that is scheduled for removal.
    WriteEntries(Dir(), "/r.c/-1.3/" + test::CvsTime(test::kFeb5th2006) + "//\n");
    EXPECT_EQ(reader_.ParseEntry(Dir() + "/r.c").timestampCheck, TimeRemoved);
    WriteFile(Dir() + "/r.c", "x");
    test::SetMtime(Dir() + "/r.c", test::kFeb5th2006);
    // With the file back and its time equal to the entry, the minus has no effect. One second more
    // and the result is TimeRemoved again, as it was without a file.
    EXPECT_EQ(reader_.ParseEntry(Dir() + "/r.c").timestampCheck, TimeSame);
    test::SetMtime(Dir() + "/r.c", test::kFeb5th2006 + 1);
    EXPECT_EQ(reader_.ParseEntry(Dir() + "/r.c").timestampCheck, TimeRemoved);
}

// Damaged Entries files: no crash, and the lines that make sense still count.
TEST_F(EntriesInfoTest, DamagedEntriesFiles) {
    WriteFile(Dir() + "/a.c", "x");
    test::SetMtime(Dir() + "/a.c", test::kFeb5th2006);
    const std::string good = "/a.c/1.1/" + test::CvsTime(test::kFeb5th2006) + "//\n";
    // The s suffix keeps the NUL bytes; a plain literal would end at the first one.
    const std::string nul = "/b.c/1.1/\0x//\n/\0/1/2//\n"s;
    std::string huge = "/h.c/1.1/" + std::string(1 << 20, 'x') + "//\n";
    std::string random;
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 gen(7);
    for (int i = 0; i < 20000; ++i)
        random += static_cast<char>(gen() % 256);

    struct Case {
        const char* what;
        std::string entries;
        EntryKind aKind;
        TimestampCheck aCheck;
    } cases[] = {
        {"garbage lines", "junk\n///\n/\n//\nD/\n" + good + "//////////\n", EntryFound, TimeSame},
        {"NUL bytes", nul + good, EntryFound, TimeSame},
        {"a line of 1 MB", huge + good, EntryFound, TimeSame},
        {"no final newline", good.substr(0, good.size() - 1), EntryFound, TimeSame},
        {"random bytes", random, EntryUnknown, TimeMissing},
        {"random bytes, then a line", random + "\n" + good, EntryFound, TimeSame},
        {"empty", "", EntryUnknown, TimeMissing},
    };
    for (const auto& c : cases) {
        // Replacing by rename makes the reader notice the new content even when two cases are
        // written within the same second.
        test::ReplaceByRename(Entries(), c.entries);
        CEntryInfo a = reader_.ParseEntry(Dir() + "/a.c");
        EXPECT_EQ(a.kind, c.aKind) << c.what;
        // A line that was not found has no time to compare, so aCheck counts only in the cases
        // that expect EntryFound.
        if (a.kind == EntryFound) {
            EXPECT_EQ(a.timestampCheck, c.aCheck) << c.what;
        }
        // Whatever else the file holds, lookups of other names stay sane.
        CEntryInfo b = reader_.ParseEntry(Dir() + "/b.c");
        // b.c does not exist on disk, so if the damaged text yields an entry for it, its time can
        // only be missing.
        if (b.kind == EntryFound) {
            EXPECT_EQ(b.timestampCheck, TimeMissing) << c.what;
        }
        CEntryInfo h = reader_.ParseEntry(Dir() + "/h.c");
        if (h.kind == EntryFound) {
            // The long field must come through whole: 1 << 20 is 1048576 characters, the number
            // written into the line above.
            EXPECT_EQ(h.timestamp.size(), std::size_t{1} << 20) << c.what;
        }
    }
}

} // namespace
} // namespace orvix
