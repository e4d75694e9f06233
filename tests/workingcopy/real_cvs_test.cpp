// Working copies written by the real cvs client: every state made for real, read back
// through one status object that lives across the cvs runs, as the add-in's does.
#include "workingcopy/file_info.h"
#include "workingcopy/files_tool.h"

#include "support/test_support.h"
#include "wc_test_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace orvix {
namespace {

using namespace std::string_literals;
using test::CvsFixture;

// Each test gets its own repository and checkout. All lookups that go through info_ share one
// status object, so an entry remembered from before a cvs run would show up as a wrong status
// after it.
class RealCvsTest : public ::testing::Test {
protected:
    RealCvsTest()
        : cvs_({{"a.c", "one\r\ntwo\r\nthree\r\n"},
                {"b.c", "b\r\n"},
                {"c.c", "c\r\n"},
                {"sub/d.c", "d\r\n"}}) {}

    // A fatal assertion leaves this function only; the calling test carries on, and its next
    // status check will most likely fail as well. The output of cvs is printed with the failure.
    void CvsOk(const std::vector<std::string>& args, const std::string& dir = {}) {
        test::RunResult r = cvs_.Cvs(args, dir);
        ASSERT_EQ(r.exitCode, 0) << r.out;
    }
    CFileStatus Status(const std::string& relative) {
        return info_.GetFileStatus(cvs_.Path(relative));
    }
    // An edit that is sure to show: new content and a time well away from the entry's.
    void Edit(const std::string& relative, const std::string& content) {
        const std::string path = cvs_.Path(relative);
        // Taken before the write, which would replace it with the current time. Entries timestamps
        // count whole seconds, so a quick rewrite could land in the same second and look
        // unchanged; ten seconds more rules that out.
        const std::int64_t before = test::GetMtime(path);
        test::WriteFile(path, content);
        test::SetMtime(path, before + 10);
    }

    // Members are destroyed in reverse order, so info_ goes before the working copies it has
    // looked at.
    test::TempDir temp_;
    CvsFixture cvs_;
    CCvsFileInfo info_;
};

// Flags are compared as a whole, so an unexpected extra flag fails as well as a missing one. The
// description goes into the message because it shows the entry that led to the state.
void ExpectState(const CFileStatus& s, const char* label, unsigned flags, int image,
                 const char* what) {
    EXPECT_EQ(s.label, label) << what << ": " << s.description;
    EXPECT_EQ(s.flags, flags) << what << ": " << s.description;
    EXPECT_EQ(s.image, image) << what << ": " << s.description;
}

TEST_F(RealCvsTest, FreshCheckoutIsUnchanged) {
    for (const char* f : {"a.c", "b.c", "c.c", "sub/d.c"}) {
        const CFileStatus s = Status(f);
        ExpectState(s, "", 0, ImageUnchangedText, f);
        EXPECT_EQ(s.revision, "1.1.1.1") << f;
        EXPECT_EQ(s.attributeImage, AttributeWritable) << f;
        // For "a.c" rfind finds no slash and returns npos, and adding 1 wraps round to 0, so the
        // whole name is kept. For "sub/d.c" it gives "d.c".
        const std::string name = std::string(f).substr(std::string(f).rfind('/') + 1);
        EXPECT_EQ(s.description, "CVS File(" + name + ", 1.1.1.1, " + s.timestamp + ", , )");
        // Weekday, month, a day two characters wide, time and year, with four blanks between them:
        // 3 + 3 + 2 + 8 + 4 + 4 = 24.
        EXPECT_EQ(s.timestamp.size(), 24u) << s.timestamp;
    }
    // The subfolder exists on disk and is under version control, but a folder has no file entry,
    // so it is reported as unknown.
    ExpectState(Status("sub"), "Unknown", CVSFILE_UNKNOWN, ImageUnknown, "a folder");
}

// Follows files through their ordinary life in one working copy. The steps build on one another,
// since each cvs run starts from the state the previous one left.
TEST_F(RealCvsTest, EditCommitAddRemoveAndDelete) {
    Edit("a.c", "one\r\nTWO\r\nthree\r\n");
    ExpectState(Status("a.c"), "Modified", CVSFILE_MODIFIED, ImageModifiedText, "edited");

    // The commit writes a new entry with the file's present time, so the file becomes unchanged
    // again without being touched.
    CvsOk({"-Q", "commit", "-m", "edit", "a.c"});
    const CFileStatus committed = Status("a.c");
    ExpectState(committed, "", 0, ImageUnchangedText, "committed");
    EXPECT_EQ(committed.revision, "1.2");

    test::WriteFile(cvs_.Path("new.c"), "n\r\n");
    // The s suffix keeps the closing NUL byte, which a plain literal passed as a char pointer
    // would lose.
    test::WriteFile(cvs_.Path("pic.png"), "\x89PNG\r\n\x1a\n\x00"s);
    ExpectState(Status("new.c"), "Unknown", CVSFILE_UNKNOWN, ImageUnknown, "unknown");
    CvsOk({"-Q", "add", "new.c"});
    CvsOk({"-Q", "add", "-kb", "pic.png"});
    const CFileStatus added = Status("new.c");
    ExpectState(added, "Modified", CVSFILE_MODIFIED | CVSFILE_ADDED, ImageAddedText, "added");
    // Until the commit there is no real revision, and cvs writes "0" in its place.
    EXPECT_EQ(added.revision, "0");
    ExpectState(Status("pic.png"), "Modified", CVSFILE_MODIFIED | CVSFILE_ADDED | CVSFILE_BINARY,
                ImageAddedBinary, "added -kb");

    CvsOk({"-Q", "commit", "-m", "add", "new.c", "pic.png"});
    ExpectState(Status("new.c"), "", 0, ImageUnchangedText, "added and committed");
    const CFileStatus binary = Status("pic.png");
    ExpectState(binary, "", CVSFILE_BINARY, ImageUnchangedBinary, "binary committed");
    EXPECT_EQ(binary.options, "-kb");

    // The file has to be deleted first, since cvs remove without -f refuses a file that still
    // exists. In between it is "Missing": the entry is there, the file is not.
    ASSERT_EQ(std::remove(cvs_.Path("b.c").c_str()), 0);
    ExpectState(Status("b.c"), "Missing", CVSFILE_MISSING, ImageMissing, "deleted");
    EXPECT_EQ(Status("b.c").attributeImage, AttributeNone);
    CvsOk({"-Q", "remove", "b.c"});
    const CFileStatus removed = Status("b.c");
    ExpectState(removed, "Removed", CVSFILE_MODIFIED | CVSFILE_REMOVED, ImageRemoved, "removed");
    // cvs marks a scheduled removal by putting a minus before the revision, which the status
    // passes on as it stands.
    EXPECT_EQ(removed.revision, "-1.1.1.1");

    ExpectState(Status("nothing-here.c"), "Absent", CVSFILE_UNKNOWN | CVSFILE_ABSENT, ImageAbsent,
                "absent");
    ExpectState(info_.GetFileStatus(""), "", CVSFILE_NO_FILE, ImageNoFile, "empty path");
}

TEST_F(RealCvsTest, ConflictThenResolved) {
    // A second checkout plays the other user. It commits a change to line two as revision 1.2,
    // while this copy still stands at 1.1.1.1.
    const std::string other = cvs_.CheckoutAgain("other");
    test::WriteFile(other + "/a.c", "one\r\nTHEIRS\r\nthree\r\n");
    CvsOk({"-Q", "commit", "-m", "theirs", "a.c"}, other);

    Edit("a.c", "one\r\nMINE\r\nthree\r\n");
    // Run without CvsOk, because the exit code is not what matters here: the "C" line in the
    // output proves that the merge really ended in a conflict.
    test::RunResult update = cvs_.Cvs({"update", "a.c"});
    ASSERT_NE(update.out.find("C a.c"), std::string::npos) << update.out;
    const CFileStatus conflict = Status("a.c");
    ExpectState(conflict, "Conflict", CVSFILE_MODIFIED | CVSFILE_CONFLICT, ImageConflict,
                "conflict");
    // After the "+" comes the time of the merged file. As long as the file keeps that time, the
    // conflict counts as unresolved.
    EXPECT_EQ(conflict.timestamp.rfind("Result of merge+", 0), 0u) << conflict.timestamp;
    // The entry has moved on to the revision that was merged in, although the file still holds
    // local changes.
    EXPECT_EQ(conflict.revision, "1.2");

    // The merge left a ".#" backup copy beside it.
    const std::string backup = cvs_.Path(".#a.c.1.1.1.1");
    // The backup is named after the revision the local edit was based on, here 1.1.1.1.
    ASSERT_TRUE(test::FileExists(backup));
    EXPECT_FALSE(CFilesTool::IsNotBackupCopy(backup));
    ExpectState(Status(".#a.c.1.1.1.1"), "Unknown", CVSFILE_UNKNOWN, ImageUnknown, "backup");

    // Edit moves the time ten seconds past the one behind the "+", and that difference is what
    // marks the conflict as resolved.
    Edit("a.c", "one\r\nRESOLVED\r\nthree\r\n");
    ExpectState(Status("a.c"), "Conflict Res.", CVSFILE_MODIFIED | CVSFILE_CONFLICT_RESOLVED,
                ImageConflictResolved, "saved again");
}

// Through the client/server protocol the client writes "dummy timestamp" for added and
// removed files, and "Result of merge+" with the file's time after a conflicting merge.
TEST_F(RealCvsTest, ClientServerModeTimestamps) {
    // The :fork: method makes the client start a server process and talk to it over the protocol,
    // all on the local machine. The lambda returns the output, so it has to use EXPECT: a fatal
    // assertion is allowed only in functions that return void.
    const auto forkOk = [&](std::vector<std::string> args, const std::string& dir = {}) {
        args.insert(args.begin(), {"cvs", "-d", ":fork:" + cvs_.root()});
        test::RunResult r = test::Run(args, dir.empty() ? cvs_.work() : dir);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        return r.out;
    };
    test::WriteFile(cvs_.Path("new.c"), "n\r\n");
    forkOk({"-Q", "add", "new.c"});
    const CFileStatus added = Status("new.c");
    // This text is no time at all and can never match the file's. The state must therefore come
    // from the revision "0", not from the comparison.
    EXPECT_EQ(added.timestamp, "dummy timestamp");
    ExpectState(added, "Modified", CVSFILE_MODIFIED | CVSFILE_ADDED, ImageAddedText, "added");

    ASSERT_EQ(std::remove(cvs_.Path("c.c").c_str()), 0);
    forkOk({"-Q", "remove", "c.c"});
    const CFileStatus removed = Status("c.c");
    // The same placeholder on a removed file; here the minus before the revision gives the state.
    EXPECT_EQ(removed.timestamp, "dummy timestamp");
    ExpectState(removed, "Removed", CVSFILE_MODIFIED | CVSFILE_REMOVED, ImageRemoved, "removed");

    const std::string other = cvs_.CheckoutAgain("other");
    test::WriteFile(other + "/a.c", "one\r\nTHEIRS\r\nthree\r\n");
    CvsOk({"-Q", "commit", "-m", "theirs", "a.c"}, other);
    Edit("a.c", "one\r\nMINE\r\nthree\r\n");
    // Started directly instead of through forkOk, which expects exit code 0. The merge is meant to
    // end in a conflict, and the checks on the status below show that it did.
    test::Run({"cvs", "-d", ":fork:" + cvs_.root(), "update", "a.c"}, cvs_.work());
    const CFileStatus conflict = Status("a.c");
    EXPECT_EQ(conflict.timestamp.rfind("Result of merge+", 0), 0u) << conflict.timestamp;
    ExpectState(conflict, "Conflict", CVSFILE_MODIFIED | CVSFILE_CONFLICT, ImageConflict,
                "conflict");
    Edit("a.c", "one\r\nRESOLVED\r\nthree\r\n");
    ExpectState(Status("a.c"), "Conflict Res.", CVSFILE_MODIFIED | CVSFILE_CONFLICT_RESOLVED,
                ImageConflictResolved, "saved again");
}

// The tag is put on the revision already checked out, so updating to it changes the sticky field
// but leaves the file unchanged.
TEST_F(RealCvsTest, StickyTagAndDate) {
    CvsOk({"-Q", "tag", "rel_1", "b.c"});
    CvsOk({"-Q", "update", "-r", "rel_1", "b.c"});
    const CFileStatus tagged = Status("b.c");
    ExpectState(tagged, "", 0, ImageUnchangedText, "sticky tag");
    EXPECT_EQ(tagged.tagdate, "T=rel_1");
    EXPECT_EQ(tagged.description, "CVS File(b.c, 1.1.1.1, " + tagged.timestamp + ", , T=rel_1)");

    // A date far in the future selects the newest revision, so again just the sticky field
    // differs. cvs stores the date with dots and a time of day, and the status puts "D=" before
    // it.
    CvsOk({"-Q", "update", "-D", "2099-01-01", "c.c"});
    const CFileStatus dated = Status("c.c");
    ExpectState(dated, "", 0, ImageUnchangedText, "sticky date");
    EXPECT_EQ(dated.tagdate, "D=2099.01.01.00.00.00");
}

TEST_F(RealCvsTest, DayBelowTenWrittenWithALeadingBlank) {
    // cvs rewrites the timestamp of a file whose time changed but not its content.
    test::SetMtime(cvs_.Path("c.c"), test::kFeb5th2006);
    CvsOk({"-Q", "update", "c.c"});
    const CFileStatus s = Status("c.c");
    // cvs pads the day with a blank where FormatEntryTime writes "05". The state below is
    // unchanged only if the comparison accepts both.
    EXPECT_EQ(s.timestamp, "Sun Feb  5 10:11:12 2006");
    ExpectState(s, "", 0, ImageUnchangedText, "day 5");
}

TEST_F(RealCvsTest, EditWithoutWatchesStillKeepsABaseCopy) {
    std::string base;
    // The path is filled in, but no copy exists before cvs edit makes one.
    EXPECT_FALSE(CFilesTool::GetBasePath(cvs_.Path("b.c"), base));
    CvsOk({"-Q", "edit", "b.c"});
    ASSERT_TRUE(CFilesTool::GetBasePath(cvs_.Path("b.c"), base));
    EXPECT_EQ(base, cvs_.Path("CVS/Base/b.c"));
    // The copy itself has no entry of its own and is flagged as a CVS/Base copy.
    ExpectState(info_.GetFileStatus(base), "Unknown", CVSFILE_UNKNOWN, ImageUnknown, "base copy");
    std::string label;
    // Its content would do as text; the refusal comes from its place under CVS/Base.
    EXPECT_FALSE(CFilesTool::CanAddAsText(base, &label));
    EXPECT_EQ(label, "Edit backup copy");
}

TEST_F(RealCvsTest, EditKeepsABaseCopyAndWatchesMakeFilesReadOnly) {
    // Must come before the checkout: watching is recorded in the repository, and files checked out
    // afterwards are written read-only.
    CvsOk({"-Q", "watch", "on"});
    const std::string watched = cvs_.CheckoutAgain("watched");
    const std::string file = watched + "/a.c";
    std::string label;
    ASSERT_TRUE(CFilesTool::GetAttributesLabel(file, label));
    EXPECT_EQ(label, "[r---]");
    bool readOnly = false;
    EXPECT_TRUE(CFilesTool::IsReadOnly(file, readOnly));
    EXPECT_TRUE(readOnly);
    // Being read-only shows in the attribute image alone; label and flags stay those of an
    // unchanged file.
    const CFileStatus s = info_.GetFileStatus(file);
    ExpectState(s, "", 0, ImageUnchangedText, "watched");
    EXPECT_EQ(s.attributeImage, AttributeReadOnly);

    std::string base;
    EXPECT_FALSE(CFilesTool::GetBasePath(file, base));
    // cvs edit does two things at once: it saves a copy under CVS/Base and makes the working file
    // writable. The checks below cover both.
    CvsOk({"-Q", "edit", "a.c"}, watched);
    ASSERT_TRUE(CFilesTool::GetBasePath(file, base));
    EXPECT_EQ(base, watched + "/CVS/Base/a.c");
    EXPECT_FALSE(CFilesTool::IsNotCvsBaseCopy(base));
    // The copy is taken before anything is edited, so the two are still identical.
    EXPECT_EQ(test::ReadFile(base), test::ReadFile(file));
    ASSERT_TRUE(CFilesTool::GetAttributesLabel(file, label));
    EXPECT_EQ(label, "[----]");

    // checkout creates "proj" below the current folder, so it gets an empty folder of its own,
    // away from the fixture's working copy.
    const std::string readOnlyCopy = temp_ / "ro";
    test::MakeDirs(readOnlyCopy);
    test::RunResult r =
        test::Run({"cvs", "-Q", "-r", "-d", cvs_.root(), "checkout", "proj"}, readOnlyCopy);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(info_.GetFileStatus(readOnlyCopy + "/proj/b.c").attributeImage, AttributeReadOnly);
}

// A cache that trusted a modification time in whole seconds could miss the second rewrite of
// Entries within the same second and fail here.
TEST_F(RealCvsTest, CvsRewritesEntriesWithinOneSecondAndTheCacheFollows) {
    // Lookups between cvs runs that all fall within the same second of the clock.
    for (int round = 0; round < 3; ++round) {
        test::WriteFile(cvs_.Path("n" + std::to_string(round) + ".c"), "x\r\n");
        CvsOk({"-Q", "add", "n" + std::to_string(round) + ".c"});
        // Goes over the files of earlier rounds too: round 2 looks up n0.c, n1.c and n2.c. An
        // entry lost when Entries was read again would show up as an empty revision.
        for (int i = 0; i <= round; ++i)
            EXPECT_EQ(Status("n" + std::to_string(i) + ".c").revision, "0") << round;
    }
}

// The log cvs keeps while a run adds or removes files (and leaves behind when the run is
// cut short): its lines count before cvs folds them into Entries, and after.
TEST_F(RealCvsTest, AnEntriesLogLeftByCvsCountsBeforeAndAfterCvsFoldsItIn) {
    test::WriteFile(cvs_.Path("new.c"), "n\r\n");
    // Written by hand in the form cvs uses, "A" for a line to add and "R" for one to remove.
    // Entries itself still lists b.c and knows nothing of new.c.
    test::WriteFile(cvs_.Path("CVS/Entries.Log"), "A /new.c/0/Initial new.c//\nR /b.c/1.1.1.1/x//\n");
    ExpectState(Status("new.c"), "Modified", CVSFILE_MODIFIED | CVSFILE_ADDED, ImageAddedText,
                "added in the log");
    // b.c is still on disk, so losing its entry makes it unknown, not absent.
    ExpectState(Status("b.c"), "Unknown", CVSFILE_UNKNOWN, ImageUnknown, "removed in the log");
    // cvs reads the same log the same way, and writes it into Entries.
    const test::RunResult status = cvs_.Cvs({"status", "new.c"});
    // The output of cvs serves as an independent witness that the handwritten log means an added
    // file.
    EXPECT_NE(status.out.find("Locally Added"), std::string::npos) << status.out;
    ExpectState(Status("new.c"), "Modified", CVSFILE_MODIFIED | CVSFILE_ADDED, ImageAddedText,
                "added in Entries");
}

// Each cvs run changes Entries or Entries.Log between two warm lookups of a watched folder;
// the next lookup gives what a status object that never saw the folder gives.
TEST_F(RealCvsTest, EachCvsRunBetweenTwoWarmLookupsIsSeen) {
    const std::string other = cvs_.CheckoutAgain("other");
    // The steps run in order on one working copy and depend on it: the commit needs the file from
    // "add", and the last update goes back from the revision fetched just before.
    struct Step {
        const char* what;
        // The lambdas capture by reference, which is fine because they run before the test ends.
        // An assertion that fails inside one leaves only the lambda, and the checks after it still
        // run.
        std::function<void()> run;
        // Looked up before and after the run; revision and label are what the second lookup must
        // give.
        const char* file;
        const char* revision;
        const char* label;
    } steps[] = {
        {"add",
         [&] {
             test::WriteFile(cvs_.Path("n.c"), "n\r\n");
             CvsOk({"-Q", "add", "n.c"});
         },
         "n.c", "0", "Modified"},
        {"commit", [&] { CvsOk({"-Q", "commit", "-m", "n", "n.c"}); }, "n.c", "1.1", ""},
        {"update bringing another's commit",
         [&] {
             test::WriteFile(other + "/b.c", "theirs\r\n");
             CvsOk({"-Q", "commit", "-m", "theirs", "b.c"}, other);
             CvsOk({"-Q", "update"});
         },
         "b.c", "1.2", ""},
        {"remove",
         [&] {
             ASSERT_EQ(std::remove(cvs_.Path("c.c").c_str()), 0);
             CvsOk({"-Q", "remove", "c.c"});
         },
         "c.c", "-1.1.1.1", "Removed"},
        {"update in a subfolder",
         [&] {
             test::WriteFile(other + "/sub/d.c", "theirs\r\n");
             CvsOk({"-Q", "commit", "-m", "theirs", "sub/d.c"}, other);
             CvsOk({"-Q", "update", "d.c"}, cvs_.Path("sub"));
         },
         "sub/d.c", "1.2", ""},
        {"update back to the first revision",
         [&] { CvsOk({"-Q", "update", "-r", "1.1.1.1", "d.c"}, cvs_.Path("sub")); }, "sub/d.c",
         "1.1.1.1", ""},
    };
    for (const Step& step : steps) {
        // The first lookup loads the folder and the second can be served from what was kept.
        Status(step.file);
        Status(step.file); // warm
        const std::string folder = cvs_.Path(step.file).substr(0, cvs_.Path(step.file).rfind('/'));
        // Checked before the run, since the test would prove little if the folder were not watched
        // and were simply read anew.
        EXPECT_TRUE(info_.IsWatched(folder)) << step.what;
        step.run();
        const CFileStatus s = Status(step.file);
        EXPECT_EQ(s.revision, step.revision) << step.what << ": " << s.description;
        EXPECT_EQ(s.label, step.label) << step.what << ": " << s.description;
        // Created after the run, so it has nothing remembered and reads the folder as it is now.
        // Comparing descriptions covers the timestamp, options and tag as well, which the two
        // checks above leave out.
        CCvsFileInfo fresh;
        EXPECT_EQ(s.description, fresh.GetFileStatus(cvs_.Path(step.file)).description)
            << step.what;
    }
}

} // namespace
} // namespace orvix
