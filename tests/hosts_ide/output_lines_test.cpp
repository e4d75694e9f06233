/*
 * Table-driven checks on single lines of CVS output: which kind a line is, and which part of it is
 * a file name. Both functions get the same text and no state from earlier lines, so a line must be
 * told apart by itself. Further checks read the run folder out of a header line.
 */
#include "output_lines.h"
#include "support/param_name.h"

#include <gtest/gtest.h>

namespace orvix::ide {
namespace {

struct LineCase {
    const char* line;
    OutputLineKind kind;
    const char* file; // the name FindFileName finds, "" for none
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LineCase; without it a failing row would be printed as raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.line;
}

class CvsOutputLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CvsOutputLineTest, KindAndFileName) {
    const LineCase& c = GetParam();
    const QString line = QString::fromUtf8(c.line);
    EXPECT_EQ(ClassifyOutputLine(line), c.kind);
    const FileNameSpan span = FindFileName(line);
    // "M with blank.c" needs start 2 and length 12. Where no name is expected the span must cut
    // out nothing; a length of -1 would not do, as mid() reads it as the rest of the line.
    EXPECT_EQ(line.mid(span.start, span.length).toStdString(), c.file);
}

// Near misses pin the rules: "--- 1,4 ----" is a hunk but "--- main.c" with a tab is a file
// header, and a second blank after the U makes the line Plain.
INSTANTIATE_TEST_SUITE_P(
    CvsOutput, CvsOutputLineTest,
    ::testing::Values(
        LineCase{"U src/main.c", OutputLineKind::Updated, "src/main.c"},
        LineCase{"P main.c", OutputLineKind::Updated, "main.c"},
        LineCase{"M with blank.c", OutputLineKind::Modified, "with blank.c"},
        LineCase{"C main.c", OutputLineKind::Conflict, "main.c"},
        LineCase{"A new.h", OutputLineKind::Added, "new.h"},
        LineCase{"R gone.h", OutputLineKind::Removed, "gone.h"},
        LineCase{"? notes.txt", OutputLineKind::Unknown, "notes.txt"},
        LineCase{"Index: main.c", OutputLineKind::DiffHeader, "main.c"},
        LineCase{"RCS file: /repo/app/main.c,v", OutputLineKind::DiffHeader, ""},
        LineCase{"--- main.c\t1 Dec 2026 10:00:00 -0000\t1.1", OutputLineKind::DiffOldFile,
                 "main.c"},
        LineCase{"+++ main.c\t22 Dec 2026 10:00:00 -0000", OutputLineKind::DiffNewFile, "main.c"},
        LineCase{"--- /dev/null\t1 Jan 1970", OutputLineKind::DiffOldFile, ""},
        LineCase{"@@ -1,3 +1,4 @@", OutputLineKind::DiffHunk, ""},
        LineCase{"*** 1,3 ****", OutputLineKind::DiffHunk, ""},
        LineCase{"--- 1,4 ----", OutputLineKind::DiffHunk, ""},
        LineCase{"+int x;", OutputLineKind::DiffAdded, ""},
        LineCase{"-int y;", OutputLineKind::DiffRemoved, ""},
        LineCase{"> added", OutputLineKind::DiffAdded, ""},
        LineCase{"Orvix: cvs -q update (in directory \"/w\") [10:00]", OutputLineKind::RunHeader,
                 ""},
        LineCase{"***** CVS exited normally with code 0 *****", OutputLineKind::RunHeader, ""},
        LineCase{"cvs update: Updating .", OutputLineKind::Plain, ""},
        LineCase{"U  two blanks", OutputLineKind::Plain, ""},
        LineCase{"", OutputLineKind::Plain, ""}),
    orvix::test::NameFrom<&LineCase::line>);

TEST(OutputLinesTest, RunDirectoryComesFromTheHeader) {
    EXPECT_EQ(RunDirectory(u"Orvix: cvs -q update main.c (in directory \"/src/my app\") [Dec 22]"),
              "/src/my app");
    // The folder is not simply the first thing in parentheses: a "(2/3)" counter may come before
    // it.
    EXPECT_EQ(RunDirectory(u"Orvix: (2/3) cvs log (in directory \"/a\") [x]"), "/a");
    // The same folder text without the "Orvix: " prefix gives nothing.
    EXPECT_EQ(RunDirectory(u"cvs log (in directory \"/a\") [x]"), "");
    EXPECT_EQ(RunDirectory(u"Orvix: Bye bye!"), "");
}

} // namespace
} // namespace orvix::ide
