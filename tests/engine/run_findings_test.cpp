// What a run's output says went wrong, and the latest output kept for views that cover the
// pane: fed as the client's text arrives, cut anywhere.
#include "engine/run_findings.h"
#include "engine/run_tail.h"

#include <gtest/gtest.h>

namespace orvix {
namespace {

// One call to Feed. The flag is Feed's second argument and marks text from standard error; it
// defaults to false, so a bare string in a case is standard output.
struct Chunk {
    std::string text;
    bool error = false;
};

// The places where chunks are cut are part of a case, because a line may start in one chunk and
// end in a later one. The update flag goes to Reset, and conflicts are expected only where it is
// true.
struct FindingsCase {
    const char* name;
    bool update;
    std::vector<Chunk> chunks;
    std::vector<std::string> conflicts;
    std::string lastError;
};

class RunFindingsTest : public ::testing::TestWithParam<FindingsCase> {};

// Reset must come before the first Feed, since it tells the findings whether "C name" lines count.
// Finish comes before the checks because the text may stop without a line end: "C last.c" and
// "must start with a letter" are both expected although no newline follows them.
TEST_P(RunFindingsTest, FindsTheConflictsAndTheLastErrorLine) {
    const FindingsCase& c = GetParam();
    RunFindings findings;
    findings.Reset(c.update);
    for (const Chunk& chunk : c.chunks)
        findings.Feed(chunk.text, chunk.error);
    findings.Finish();
    EXPECT_EQ(findings.Conflicts(), c.conflicts);
    EXPECT_EQ(findings.LastErrorLine(), c.lastError);
}

// Worked example of a cut line: "C sr", "c/util" and ".c\r\nC last.c" join to "C src/util.c" and
// "C last.c", with the carriage return dropped. On standard error the later line replaces the
// earlier one, while the empty lines after it do not. A line of kMaxLine + 10 characters is kept
// as its first kMaxLine.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunFindingsTest,
    ::testing::Values(
        FindingsCase{"UpdateConflict",
                     true,
                     {{"RCS file: /r/a.c,v\nMerging differences\nC main.c\nU b.c\n"},
                      {"rcsmerge: warning: conflicts during merge\n", true},
                      {"cvs update: conflicts found in main.c\n", true}},
                     {"main.c"},
                     "cvs update: conflicts found in main.c"},
        FindingsCase{"ConflictLineCutBetweenReads",
                     true,
                     {{"M x.c\nC sr"}, {"c/util"}, {".c\r\nC last.c"}},
                     {"src/util.c", "last.c"},
                     ""},
        FindingsCase{"NotAnUpdate", false, {{"C main.c\n"}}, {}, ""},
        FindingsCase{"OnlyTheLastErrorLineCounts",
                     false,
                     {{"cvs update: No CVSROOT specified!\ncvs [update ab", true},
                      {"orted]: or set the CVSROOT environment variable.\n\n\n", true}},
                     {},
                     "cvs [update aborted]: or set the CVSROOT environment variable."},
        FindingsCase{"AnErrorLineWithoutLineEnd",
                     false,
                     {{"first\n", true},
                      {"cvs [tag aborted]: tag `1bad' must start", true},
                      {" with a letter", true}},
                     {},
                     "cvs [tag aborted]: tag `1bad' must start with a letter"},
        FindingsCase{"StandardOutputIsNoError", false, {{"File: a.c Status: ok\n"}}, {}, ""},
        FindingsCase{"ARunawayLineIsCut",
                     false,
                     {{std::string(RunFindings::kMaxLine + 10, 'x') + "\n", true}},
                     {},
                     std::string(RunFindings::kMaxLine, 'x')}),
    [](const ::testing::TestParamInfo<FindingsCase>& p) { return std::string(p.param.name); });

// The last argument is the text to fall back on. An error line is quoted only when the exit code
// is not 0 and the third argument is false. No Finish is needed here, because each text fed ends
// its own lines.
TEST(RunFindingsTest, TheStatusTextNamesWhatWentWrong) {
    RunFindings none;
    none.Reset(true);
    EXPECT_EQ(RunStatusText(none, 0, false, "EXIT"), "EXIT");
    EXPECT_EQ(RunStatusText(none, 1, false, "EXIT"), "EXIT"); // nothing said on stderr

    RunFindings refused;
    refused.Reset(false);
    refused.Feed("cvs [tag aborted]: tag `1bad' must start with a letter\n", true);
    EXPECT_EQ(RunStatusText(refused, 1, false, "EXIT"),
              "CVS exited with code 1: cvs [tag aborted]: tag `1bad' must start with a letter");
    EXPECT_EQ(RunStatusText(refused, 0, false, "EXIT"), "EXIT"); // a warning of a good run
    EXPECT_EQ(RunStatusText(refused, 0, true, "KILLED"), "KILLED");

    RunFindings conflicts;
    conflicts.Reset(true);
    conflicts.Feed("C a.c\n", false);
    EXPECT_EQ(RunStatusText(conflicts, 0, false, "EXIT"), "Conflict: a.c");
    // Conflicts add up over several Feed calls. Five are now known, so three are named and 5 - 3 =
    // 2 are only counted. The exit code follows the conflicts when it is not 0.
    conflicts.Feed("C b.c\nC c.c\nC d.c\nC e.c\n", false);
    EXPECT_EQ(RunStatusText(conflicts, 1, false, "EXIT"),
              "Conflicts: a.c, b.c, c.c and 2 more - CVS exited with code 1");
}

// Options that take a value must skip that value too: in "-d update log" the word update belongs
// to -d and the command is log. The short forms "up" and "upd" count as update, and an "update"
// after another command does not.
TEST(RunFindingsTest, AnUpdateIsTheFirstWordAfterTheGlobalOptions) {
    const std::vector<std::pair<std::vector<std::string>, bool>> cases = {
        {{"cvs", "update", "a.c"}, true},
        {{"/usr/bin/cvs", "-z8", "-q", "update", "-d"}, true},
        {{"cvs", "-d", ":pserver:u@h:/r", "up"}, true},
        {{"cvs", "-n", "-q", "update"}, true},
        {{"cvs", "-T", "/tmp", "-s", "X=1", "upd"}, true},
        {{"cvs", "commit", "-m", "update"}, false},
        {{"cvs", "-d", "update", "log"}, false},
        {{"cvs"}, false},
    };
    for (const auto& [argv, update] : cases)
        EXPECT_EQ(IsUpdateCommand(argv), update) << argv.back();
}

TEST(RunTailTest, KeepsTheLatestLinesAndTheUnfinishedText) {
    RunTail tail;
    // Only a change of the version is checked, not its size, so a view should compare for
    // inequality.
    const std::uint64_t start = tail.Version();
    tail.AddLine("Orvix: cvs login (in directory \"/w\")");
    tail.AddText("Logging in to :pserver:u@h:2401/r\nCVS pass");
    tail.AddText("word: ");
    EXPECT_NE(tail.Version(), start);
    EXPECT_EQ(tail.Take().text,
              "Orvix: cvs login (in directory \"/w\")\nLogging in to :pserver:u@h:2401/r\n"
              "CVS password: ");
    // Ending the prompt's line also drops its trailing blank: "CVS password: " becomes "CVS
    // password:". The two empty lines added next show up as a single blank line.
    tail.EndLine();
    tail.AddLine("");
    tail.AddLine("");
    tail.AddLine("***** CVS process killed! *****");
    EXPECT_EQ(tail.Take().text,
              "Orvix: cvs login (in directory \"/w\")\nLogging in to :pserver:u@h:2401/r\n"
              "CVS password:\n\n***** CVS process killed! *****\n");

    // A flood keeps only the last lines, whole and in order.
    std::string flood = "unfinished before ";
    for (int i = 0; i < 1000; ++i)
        flood += "line " + std::to_string(i) + "\n";
    tail.AddText(flood + "tail");
    const std::string text = tail.Take().text;
    // The open text is not counted as a line: kLines line feeds are left, and "tail" comes on top
    // of them.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), long(RunTail::kLines));
    EXPECT_EQ(text.rfind("line " + std::to_string(1000 - RunTail::kLines) + "\n", 0), 0U) << text;
    EXPECT_TRUE(text.ends_with("line 999\ntail")) << text;
}

} // namespace
} // namespace orvix
