/*
 * Checks the status worked out for a working file from its Entries line and from the file on disk.
 * Each test writes a CVS folder by hand in a temporary directory, sets the file's time explicitly
 * and asks a CCvsFileInfo for the result. The table test covers single states; the edge tests
 * cover the empty path, the read-only state and the image cache. The batch tests share two
 * prepared folders and show that batched lookups agree with single ones and that changes made
 * between lookups are noticed.
 */
#include "workingcopy/file_info.h"

#include "support/test_support.h"
#include "wc_test_util.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace orvix {
namespace {

using test::kFeb5th2006;

// One row: an Entries line for "f", whether the file exists and with which time, and the
// status expected.
struct StatusCase {
    // Doubles as the source of the generated test name, so it must stay unique among the rows even
    // after the blanks become underscores.
    const char* what;
    std::string line; // "" for no line
    bool fileExists;
    std::int64_t fileTime;
    const char* label;
    // Given as a plain number, so the table also pins the flag values. A binary file just added
    // has 0x181, which is modified 0x001, added 0x080 and binary 0x100 together.
    unsigned flags;
    int image;
    const char* description;
};

// The same moment as kFeb5th2006, with the day padded by a blank. A row that sets the file's time
// to kFeb5th2006 therefore matches this stamp, and one second more makes the file modified.
const std::string kStamp = "Sun Feb  5 10:11:12 2006";

class FileStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(FileStatusTest, LabelFlagsImageAndDescription) {
    const StatusCase& c = GetParam();
    test::TempDir temp;
    const std::string dir = temp / "wc";
    // The neighbouring entry and the "D" line surround the tested one, so the lookup has to pick
    // the right line. With an empty c.line no line end is added either, which leaves "f" without
    // an entry rather than with a blank line.
    test::WriteEntries(dir, "/other.c/1.1/x//\n" + c.line + (c.line.empty() ? "" : "\n") + "D\n");
    const std::string path = dir + "/f";
    if (c.fileExists) {
        test::WriteFile(path, "content\r\n");
        // Must follow the write, because writing the content sets the time to now.
        test::SetMtime(path, c.fileTime);
    }
    CCvsFileInfo info;
    const CFileStatus s = info.GetFileStatus(path);
    EXPECT_EQ(s.label, c.label);
    EXPECT_EQ(s.flags, c.flags);
    EXPECT_EQ(s.image, c.image);
    EXPECT_EQ(s.description, c.description);
    // Depends on the disk alone: a missing file has no attributes, whatever its entry says.
    EXPECT_EQ(s.attributeImage, c.fileExists ? AttributeWritable : AttributeNone);
    EXPECT_EQ(info.GetFileDescription(path), c.description);
}

// A revision of "0" marks an added file and a leading "-" a removed one. An added file stays
// "Modified" even when it is gone from disk, where an ordinary entry would be "Missing". A removed
// entry whose file is still there counts as unchanged when the times agree. Only "-kb" brings the
// binary flag; "-kkv" starts with the same two characters and must not.
INSTANTIATE_TEST_SUITE_P(
    States, FileStatusTest,
    ::testing::Values(
        StatusCase{"unchanged", "/f/1.7/" + kStamp + "//", true, kFeb5th2006, "", 0x000, 0,
                   "CVS File(f, 1.7, Sun Feb  5 10:11:12 2006, , )"},
        StatusCase{"modified", "/f/1.7/" + kStamp + "//", true, kFeb5th2006 + 1, "Modified", 0x001,
                   9, "CVS File(f, 1.7, Modified, , )"},
        StatusCase{"conflict", "/f/1.7/Result of merge+" + kStamp + "//", true, kFeb5th2006,
                   "Conflict", 0x003, 4, "CVS File(f, 1.7, Conflict, , )"},
        StatusCase{"conflict resolved", "/f/1.7/Result of merge+" + kStamp + "//", true,
                   kFeb5th2006 + 5, "Conflict Res.", 0x005, 15,
                   "CVS File(f, 1.7, Conflict Res., , )"},
        StatusCase{"merged without conflict", "/f/1.7/Result of merge//", true, kFeb5th2006,
                   "Modified", 0x001, 9, "CVS File(f, 1.7, Modified, , )"},
        StatusCase{"added binary", "/f/0/" + kStamp + "/-kb/", true, kFeb5th2006, "Modified", 0x181,
                   16, "CVS File(f, 0, Modified, -kb, )"},
        StatusCase{"added text", "/f/0/Initial f//", true, kFeb5th2006, "Modified", 0x081, 3,
                   "CVS File(f, 0, Modified, , )"},
        StatusCase{"added through a server", "/f/0/dummy timestamp//", true, kFeb5th2006,
                   "Modified", 0x081, 3, "CVS File(f, 0, Modified, , )"},
        StatusCase{"removed through a server", "/f/-1.3/dummy timestamp//", false, 0, "Removed",
                   0x009, 13, "CVS File(f, -1.3, Removed, , )"},
        StatusCase{"added and deleted again", "/f/0/Initial f//", false, 0, "Modified", 0x081, 3,
                   "CVS File(f, 0, Modified, , )"},
        StatusCase{"removed", "/f/-1.3/" + kStamp + "//", false, 0, "Removed", 0x009, 13,
                   "CVS File(f, -1.3, Removed, , )"},
        StatusCase{"removed but still there", "/f/-1.3/" + kStamp + "//", true, kFeb5th2006, "",
                   0x000, 0, "CVS File(f, -1.3, Sun Feb  5 10:11:12 2006, , )"},
        StatusCase{"missing", "/f/1.3/" + kStamp + "//", false, 0, "Missing", 0x040, 5,
                   "CVS File(f, 1.3, Missing, , )"},
        StatusCase{"kkv is not binary", "/f/1.3/" + kStamp + "/-kkv/", true, kFeb5th2006, "", 0x000,
                   0, "CVS File(f, 1.3, Sun Feb  5 10:11:12 2006, -kkv, )"},
        StatusCase{"binary unchanged", "/f/1.3/" + kStamp + "/-kb/", true, kFeb5th2006, "", 0x100,
                   1, "CVS File(f, 1.3, Sun Feb  5 10:11:12 2006, -kb, )"},
        StatusCase{"binary modified", "/f/1.3/" + kStamp + "/-kb/", true, kFeb5th2006 + 1,
                   "Modified", 0x101, 10, "CVS File(f, 1.3, Modified, -kb, )"},
        StatusCase{"sticky tag", "/f/1.3/" + kStamp + "//Trel_2", true, kFeb5th2006, "", 0x000, 0,
                   "CVS File(f, 1.3, Sun Feb  5 10:11:12 2006, , T=rel_2)"},
        StatusCase{"sticky date", "/f/1.3/" + kStamp + "//D2006.01.31.00.00.00", true,
                   kFeb5th2006 + 1, "Modified", 0x001, 9,
                   "CVS File(f, 1.3, Modified, , D=2006.01.31.00.00.00)"},
        StatusCase{"unknown", "", true, kFeb5th2006, "Unknown", 0x010, 2, "Unknown"},
        StatusCase{"absent", "", false, 0, "Absent", 0x030, 14, "Absent"}),
    [](const ::testing::TestParamInfo<StatusCase>& row) {
        // Test names may not hold blanks, so anything but a letter or digit becomes an underscore:
        // "conflict resolved" gives "conflict_resolved". The cast matters because std::isalnum is
        // undefined for negative char values.
        std::string name;
        for (const char* p = row.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// An empty path is a state of its own, with empty texts, and not an absent file, which would be
// labelled "Absent".
TEST(FileStatusEdgeTest, EmptyPath) {
    CCvsFileInfo info;
    const CFileStatus s = info.GetFileStatus("");
    EXPECT_EQ(s.flags, CVSFILE_NO_FILE);
    EXPECT_EQ(s.image, ImageNoFile);
    EXPECT_EQ(s.description, "");
    EXPECT_EQ(s.label, "");
    EXPECT_EQ(s.revision, "");
    EXPECT_EQ(s.attributeImage, AttributeNone);
}

TEST(FileStatusEdgeTest, TextsReadOnlyStateAndRevision) {
    test::TempDir temp;
    const std::string dir = temp / "wc";
    // The last field holds a type letter and the tag's name run together, "Tbr", which the status
    // shows as "T=br".
    test::WriteEntries(dir, "/f/1.9/" + kStamp + "/-kb/Tbr\n");
    test::WriteFile(dir + "/f", "x");
    test::SetMtime(dir + "/f", kFeb5th2006);
    // Taking the write bits away changes the attribute image but not the file's time, so the
    // timestamp still matches.
    ASSERT_EQ(::chmod((dir + "/f").c_str(), 0444), 0);
    CCvsFileInfo info;
    const CFileStatus s = info.GetFileStatus(dir + "/f");
    EXPECT_EQ(s.revision, "1.9");
    EXPECT_EQ(s.options, "-kb");
    EXPECT_EQ(s.tagdate, "T=br");
    EXPECT_EQ(s.timestamp, kStamp);
    EXPECT_EQ(s.attributeImage, AttributeReadOnly);
    EXPECT_EQ(info.GetFileRevision(dir + "/f"), "1.9");
    // A file without an entry yields an empty revision, not an error.
    EXPECT_EQ(info.GetFileRevision(dir + "/nothing"), "");
}

TEST(FileStatusEdgeTest, ImageCacheHook) {
    struct Cache final : CCvsFileInfo::CImageCache {
        // Points at a counter owned by the test, so the count can be read after the cache object
        // has been handed over.
        int* builds;
        explicit Cache(int* b) : builds(b) {}
        void CreateImageLists() override { ++*builds; }
        bool HasImageList(CCvsFileInfo::ImageList) const override { return *builds > 0; }
    };
    // Declared before info, so the counter outlives the cache that info owns and that points to
    // it.
    int builds = 0;
    CCvsFileInfo info;
    info.CreateImageLists(); // nothing installed: nothing happens
    EXPECT_EQ(info.GetImageCache(), nullptr);
    info.SetImageCache(std::make_unique<Cache>(&builds));
    info.CreateImageLists();
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(info.GetImageCache()->HasImageList(CCvsFileInfo::ImageList::Status));
}

// Batches: the same answers as single lookups, and no change missed between two batches.
class FileStatusBatchTest : public ::testing::Test {
protected:
    // Folder a gets an unchanged, a changed and a missing file from Entries, plus one added
    // through the log text in the third argument. "stray" is written to disk without an entry, and
    // "gone" has an entry but is left out of the loop that writes the files.
    void SetUp() override {
        a = temp / "a";
        b = temp / "b";
        test::WriteEntries(a, "/same/1.1/" + kStamp + "//\n/changed/1.2/" + kStamp +
                                  "/-kb/\n/gone/1.3/" + kStamp + "//\nD\n",
                           "A /added/0/dummy timestamp//\n");
        // The same file name as in folder a but with another revision and tag, so an answer taken
        // from the wrong folder shows up at once.
        test::WriteEntries(b, "/same/1.4/" + kStamp + "//Tbr\nD\n");
        for (const std::string& path : {a + "/same", a + "/changed", a + "/added", a + "/stray",
                                        b + "/same"}) {
            test::WriteFile(path, "x");
            test::SetMtime(path, kFeb5th2006);
        }
        // Has to come after the loop, which gives all the files the time of their entry.
        test::SetMtime(a + "/changed", kFeb5th2006 + 5);
    }

    // Compares the statuses field by field, so a mismatch names the field, and the trace adds the
    // path. A new field in CFileStatus needs a line here, or the batch tests will not notice when
    // it differs.
    static void ExpectSame(const CFileStatus& batch, const CFileStatus& single,
                           const std::string& path) {
        SCOPED_TRACE(path);
        EXPECT_EQ(batch.description, single.description);
        EXPECT_EQ(batch.label, single.label);
        EXPECT_EQ(batch.revision, single.revision);
        EXPECT_EQ(batch.tagdate, single.tagdate);
        EXPECT_EQ(batch.options, single.options);
        EXPECT_EQ(batch.timestamp, single.timestamp);
        EXPECT_EQ(batch.flags, single.flags);
        EXPECT_EQ(batch.image, single.image);
        EXPECT_EQ(batch.attributeImage, single.attributeImage);
    }

    test::TempDir temp;
    std::string a;
    std::string b;
};

TEST_F(FileStatusBatchTest, GivesTheStatusesOfSingleLookups) {
    // Folders interleaved, a folder without Entries, a bare name and an empty path.
    const std::vector<std::string> paths = {
        a + "/same", b + "/same",  a + "/changed", a + "/gone", temp / "none/x",
        a + "/added", b + "/nothing", a + "/stray", "bare",  "",  a + "/same"};
    // Batch and single lookups use separate objects, so neither can borrow what the other has
    // already read.
    CCvsFileInfo batched;
    const std::vector<CFileStatus> statuses = batched.GetFileStatuses(paths);
    // Fatal, because the loop and the checks below index statuses by position in paths.
    ASSERT_EQ(statuses.size(), paths.size());
    CCvsFileInfo single;
    for (std::size_t i = 0; i < paths.size(); ++i)
        ExpectSame(statuses[i], single.GetFileStatus(paths[i]), paths[i]);
    // Fixed expectations for a few positions. Without them the comparison above would also pass if
    // both ways gave the same wrong answer.
    EXPECT_EQ(statuses[0].flags, 0u);
    EXPECT_EQ(statuses[2].label, "Modified");
    EXPECT_EQ(statuses[3].label, "Missing");
    EXPECT_NE(statuses[5].flags & CVSFILE_ADDED, 0u);
    EXPECT_EQ(statuses[7].label, "Unknown");
}

TEST_F(FileStatusBatchTest, AChangeToEntriesBetweenTwoBatchesIsSeen) {
    CCvsFileInfo info;
    const std::vector<std::string> paths = {a + "/same", a + "/stray", b + "/same"};
    // This first batch reads both folders, so the second one has older entries it could wrongly
    // reuse.
    ASSERT_EQ(info.GetFileStatuses(paths)[0].revision, "1.1");

    // Entries replaced by rename, as cvs does, and an Entries.Log written in place.
    test::ReplaceByRename(a + "/CVS/Entries", "/same/1.5/" + kStamp + "//\nD\n");
    // The "R" line takes b's entry away while Entries itself stays as it was. The file is still on
    // disk, so its status becomes "Unknown", not "Absent".
    test::WriteFile(b + "/CVS/Entries.Log", "R /same/1.4/" + kStamp + "//Tbr\n");
    std::vector<CFileStatus> after = info.GetFileStatuses(paths);
    EXPECT_EQ(after[0].revision, "1.5");
    EXPECT_EQ(after[1].label, "Unknown");
    EXPECT_EQ(after[2].label, "Unknown");

    // A single lookup after a change inside a batch's life sees it at once.
    CEntriesBatch batch(info);
    EXPECT_EQ(info.GetFileStatus(a + "/same", batch).revision, "1.5");
    // The batch is still open while Entries is replaced. The two lookups below do not pass it in,
    // so they must answer from the new Entries.
    test::ReplaceByRename(a + "/CVS/Entries", "/same/1.6/" + kStamp + "//\nD\n");
    EXPECT_EQ(info.GetFileStatus(a + "/same").revision, "1.6");
    EXPECT_EQ(info.GetFileStatuses({a + "/same"})[0].revision, "1.6");
}

// A batch may hold on to entries, but the file itself has to be looked at for each lookup. One
// batch stays open here while the file's time changes and the file then disappears.
TEST_F(FileStatusBatchTest, AFileChangedInBetweenIsSeen) {
    CCvsFileInfo info;
    CEntriesBatch batch(info);
    EXPECT_EQ(info.GetFileStatus(a + "/same", batch).label, "");
    test::SetMtime(a + "/same", kFeb5th2006 + 60);
    EXPECT_EQ(info.GetFileStatus(a + "/same", batch).label, "Modified");
    ASSERT_EQ(::unlink((a + "/same").c_str()), 0);
    EXPECT_EQ(info.GetFileStatus(a + "/same", batch).label, "Missing");
    EXPECT_EQ(info.GetFileStatuses({a + "/same"})[0].label, "Missing");
    // The content differs from the first "x", yet the file counts as unchanged once its time
    // matches the entry again: the time decides, not the content.
    test::WriteFile(a + "/same", "back");
    test::SetMtime(a + "/same", kFeb5th2006);
    EXPECT_EQ(info.GetFileStatuses({a + "/same"})[0].label, "");
}

} // namespace
} // namespace orvix
