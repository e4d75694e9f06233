// Reading "cvs annotate" and "cvs log", and setting the annotation against the file as the
// user changed it since.
#include "support/test_support.h"
#include "workingcopy/annotate.h"

#include <gtest/gtest.h>

#include <random>

namespace orvix::workingcopy {
namespace {

// Nine lines go in and six come out. The two banner lines and the one whose revision is "x.1"
// yield nothing, and the bad line does not stop the parse, because the 1.4 line after it is still
// returned.
TEST(ParseAnnotate, ReadsEachLineAndLeavesOutWhatIsNoAnnotation) {
    const std::string output = "Annotations for main.c\n"
                               "***************\n"
                               "1.1          (anna     03-Jan-27): int main;\n"
                               "1.12         (bob      14-Feb-26): \n"
                               "1.1.2.3      (verylong 01-Mar-25): a (b): c\n"
                               "1.2          (anna     03-Jan-27):\n"
                               "1.3          (anna     03-Jan-27): dos\r\n"
                               "x.1          (anna     03-Jan-27): not a revision\n"
                               "1.4          (anna     03-Jan-27): no line end";
    const std::vector<AnnotatedLine> lines = ParseAnnotate(output);
    // Fatal on purpose: the loop below indexes the six expected rows by the number of parsed
    // lines, so a seventh line would read past the array.
    ASSERT_EQ(lines.size(), 6u);
    const struct {
        const char* revision;
        const char* author;
        const char* date;
        const char* text;
    } expected[] = {{"1.1", "anna", "03-Jan-27", "int main;"},
                    {"1.12", "bob", "14-Feb-26", ""},
                    {"1.1.2.3", "verylong", "01-Mar-25", "a (b): c"},
                    {"1.2", "anna", "03-Jan-27", ""},
                    {"1.3", "anna", "03-Jan-27", "dos\r"},
                    {"1.4", "anna", "03-Jan-27", "no line end"}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].revision, expected[i].revision) << i;
        EXPECT_EQ(lines[i].author, expected[i].author) << i;
        EXPECT_EQ(lines[i].date, expected[i].date) << i;
        EXPECT_EQ(lines[i].text, expected[i].text) << i;
    }
}

// Stands in for a parsed annotation without running cvs. Texts "a", "b" get revisions 1.1 and 1.2,
// so the line at index i carries revision 1.(i+1).
std::vector<AnnotatedLine> Annotated(const std::vector<std::string>& texts) {
    std::vector<AnnotatedLine> lines;
    for (std::size_t i = 0; i < texts.size(); ++i)
        lines.push_back({"1." + std::to_string(i + 1), "anna", "03-Jan-27", texts[i]});
    return lines;
}

// "=" a line kept (with the annotated line it is), "+" a line the user added or changed.
std::string Marks(const std::vector<WorkingLine>& lines) {
    // The indexes are joined without a separator, so a mark string is only unambiguous for fewer
    // than eleven annotated lines: index 10 would read like 1 followed by 0.
    std::string marks;
    for (const WorkingLine& line : lines)
        marks += line.ChangedLocally() ? "+" : std::to_string(line.annotated);
    return marks;
}

// The marks describe the working lines, one mark each. A removed line therefore has no mark of its
// own and shows as a gap: a, b, c cut down to a, c gives "02".
struct MapCase {
    const char* name;
    std::vector<std::string> base;
    std::vector<std::string> working;
    const char* marks;
};

class MapLocalChangesCases : public ::testing::TestWithParam<MapCase> {};

TEST_P(MapLocalChangesCases, KeepEveryUntouchedLinesAnnotation) {
    const auto result = MapLocalChanges(Annotated(GetParam().base), GetParam().working);
    // One result per working line is the contract, and the loop below relies on it when it indexes
    // the working lines.
    ASSERT_EQ(result.size(), GetParam().working.size());
    EXPECT_EQ(Marks(result), GetParam().marks);
    for (std::size_t i = 0; i < result.size(); ++i)
        EXPECT_EQ(result[i].text, GetParam().working[i]);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, MapLocalChangesCases,
    ::testing::Values(MapCase{"Unchanged", {"a", "b", "c"}, {"a", "b", "c"}, "012"},
                      MapCase{"LineChanged", {"a", "b", "c"}, {"a", "B", "c"}, "0+2"},
                      MapCase{"LineAdded", {"a", "b", "c"}, {"a", "b", "new", "c"}, "01+2"},
                      MapCase{"LineRemoved", {"a", "b", "c"}, {"a", "c"}, "02"},
                      MapCase{"AllNew", {"a", "b"}, {"x", "y", "z"}, "+++"},
                      MapCase{"EmptyBase", {}, {"x"}, "+"}, MapCase{"EmptyWorking", {"a"}, {}, ""},
                      MapCase{"MovedBlock", {"a", "b", "c", "d"}, {"c", "d", "a", "b"}, "23++"},
                      MapCase{"RepeatedLines", {"}", "x", "}", "y", "}"}, {"}", "y", "}"}, "034"},
                      MapCase{
                          "ChangesAtBothEnds", {"a", "b", "c", "d"}, {"A", "b", "c", "D"}, "+12+"},
                      MapCase{"InterleavedEdits",
                              {"1", "2", "3", "4", "5", "6"},
                              {"1", "x", "3", "4", "y", "6", "7"},
                              "0+23+5+"}),
    [](const auto& row) { return std::string(row.param.name); });

// The kept lines are as many as a longest common subsequence has, in order, each equal to
// its annotated line: the mapping never marks a line the user left alone.
TEST(MapLocalChanges, KeepsALongestCommonSubsequenceOfRandomEdits) {
    // The fixed seed makes all 200 rounds repeat exactly, so a round number in a failure message
    // can be reproduced.
    std::mt19937 random(27);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> base;
        const int n = static_cast<int>(random() % 40);
        // Zero to 39 lines drawn from only five letters, so repeated lines, where matching is
        // ambiguous, are common, and an empty base can occur too.
        for (int i = 0; i < n; ++i)
            base.push_back(std::string(1, static_cast<char>('a' + random() % 5)));
        std::vector<std::string> working;
        for (const std::string& line : base) {
            // Rolls 3 to 9 keep the line. For base a, b, c the rolls 0, 1, 2 give "new", "b",
            // "changed". The inserted words are longer than one letter and so never equal a base
            // line.
            const unsigned roll = random() % 10;
            if (roll == 0)
                continue; // removed
            if (roll == 1)
                working.push_back("new"); // added before it
            working.push_back(roll == 2 ? std::string("changed") : line);
        }
        const auto result = MapLocalChanges(Annotated(base), working);
        // lcs[i][j] is the longest match between base from line i on and working from line j on.
        // The extra row and column stay zero and stand for an exhausted side.
        std::vector<std::vector<int>> lcs(base.size() + 1, std::vector<int>(working.size() + 1));
        // Filling runs from the ends backwards because each cell needs its neighbours at i + 1 and
        // j + 1. For base a, b and working b, lcs[1][0] is 1 and lcs[0][0] takes it over.
        for (std::size_t i = base.size(); i-- > 0;)
            for (std::size_t j = working.size(); j-- > 0;)
                lcs[i][j] = base[i] == working[j] ? lcs[i + 1][j + 1] + 1
                                                  : std::max(lcs[i + 1][j], lcs[i][j + 1]);
        int kept = 0;
        std::size_t last = 0;
        // Index 0 is a valid first match but is not greater than the initial value of last, so the
        // first kept line needs this flag to pass the order check.
        bool first = true;
        for (std::size_t j = 0; j < result.size(); ++j) {
            if (result[j].ChangedLocally())
                continue;
            ++kept;
            ASSERT_EQ(base[result[j].annotated], working[j]);
            ASSERT_TRUE(first || result[j].annotated > last) << "in order";
            last = result[j].annotated;
            first = false;
        }
        // Only the count is compared, since several mappings can be equally long: base a, a
        // against working a may keep either line.
        EXPECT_EQ(kept, lcs[0][0]) << "round " << round;
    }
}

TEST(ParseLogMessages, TakesEachRevisionsMessage) {
    const std::string log = "\nRCS file: /r/proj/main.c,v\nWorking file: main.c\nhead: 1.2\n"
                            "description:\n"
                            "----------------------------\n"
                            "revision 1.2\n"
                            "date: 2027-01-03 16:40:23 +0000;  author: anna;  state: Exp;\n"
                            "Second\nline two\n"
                            "----------------------------\n"
                            "revision 1.1\n"
                            "date: 2027-01-03 16:40:22 +0000;  author: anna;  state: Exp;\n"
                            "branches:  1.1.2;\n"
                            "Initial revision\n"
                            "----------------------------\n"
                            "revision 1.1.2.1\tlocked by: anna;\n"
                            "date: 2027-01-03 16:40:22 +0000;  author: bob;  state: Exp;\n"
                            "on the branch\n"
                            "=============================================================="
                            "===============\n";
    const auto messages = ParseLogMessages(log);
    ASSERT_EQ(messages.size(), 3u);
    // Line ends inside a message are kept, while the one before the separator is dropped.
    EXPECT_EQ(messages.at("1.2"), "Second\nline two");
    EXPECT_EQ(messages.at("1.1"), "Initial revision");
    EXPECT_EQ(messages.at("1.1.2.1"), "on the branch");
}

TEST(PredecessorRevision, StepsBackOnTheBranchOrToItsBranchPoint) {
    const std::pair<const char*, const char*> cases[] = {
        {"1.3", "1.2"}, {"1.10", "1.9"}, {"1.2.2.1", "1.2"}, {"1.2.2.4", "1.2.2.3"}, {"1.1", ""},
        {"2.1", ""},    {"", ""},        {"1.", ""},         {"HEAD", ""},           {"1..2", ""}};
    for (const auto& [revision, before] : cases)
        EXPECT_EQ(PredecessorRevision(revision), before) << revision;
}

// The real client's annotation of a file with two revisions, read back, and set against the
// file after local edits.
TEST(Annotate, MatchesCvsAnnotateLineForLineAlsoAfterLocalEdits) {
    test::CvsFixture cvs{{{"main.c", "int a;\n\nint b;\n"}}};
    test::WriteFile(cvs.Path("main.c"), "int a;\n\nint b = 2;\nint c;\n");
    ASSERT_EQ(cvs.Cvs({"commit", "-m", "second", "main.c"}).exitCode, 0);
    const test::RunResult annotate = cvs.Cvs({"annotate", "-r", "1.2", "main.c"});
    ASSERT_EQ(annotate.exitCode, 0) << annotate.out;
    const std::vector<AnnotatedLine> lines = ParseAnnotate(annotate.out);
    const std::vector<std::string> file = SplitLines(test::ReadFile(cvs.Path("main.c")));
    ASSERT_EQ(lines.size(), file.size());
    // The second commit changed the third line and added the fourth; the first two, the blank one
    // included, keep 1.1.
    const char* revisions[] = {"1.1", "1.1", "1.2", "1.2"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].text, file[i]) << i;
        EXPECT_EQ(lines[i].revision, revisions[i]) << i;
    }

    test::WriteFile(cvs.Path("main.c"), "// added\nint a;\n\nint b = 3;\nint c;\n");
    const auto mapped = MapLocalChanges(lines, SplitLines(test::ReadFile(cvs.Path("main.c"))));
    // The line added on top shifts the rest without costing them their annotation. Index 2 is
    // absent because "int b" was edited again.
    EXPECT_EQ(Marks(mapped), "+01+3");
}

} // namespace
} // namespace orvix::workingcopy
