/*
 * Drives OutputServices through its static functions and compares what arrives at a target
 * standing in for the IDE's output pane. A RecordingOutputTarget becomes the current target just
 * by being constructed, so these tests write first and then read back its lines, raw bytes, call
 * count, status texts or commands. The parameterized tables hold the text rules: trailing blanks
 * go, repeated blank lines collapse to one, and the prefix is optional. The remaining tests cover
 * queued text and fragments, the number of pane calls, a missing pane or target, and several
 * threads writing at once.
 */
#include "host/services/output_services.h"
#include "host/services/recording_target.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <thread>
#include <vector>

namespace orvix {
namespace {

using test::RecordingOutputTarget;

// One row is a sequence of writes to a single pane. The writes share the blank-line state, so
// their order matters: a blank line is dropped or kept depending on the line before it.
struct LineCase {
    const char* name;
    std::vector<std::pair<std::string, bool>> writes; // text, with prefix
    std::vector<std::string> expected;
};

class OutputLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(OutputLineTest, WritesThePaneAsExpected) {
    RecordingOutputTarget pane;
    for (const auto& [text, prefix] : GetParam().writes)
        OutputServices::OutputLine(text, prefix);
    EXPECT_EQ(pane.Lines(), GetParam().expected);
}

// Blankness is judged on the text before the prefix goes on. In the last row the first empty text
// with a prefix gives "Orvix: ", and the second is dropped although it would have carried the
// prefix too. A text of spaces and a tab counts as empty in the same way.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputLineTest,
    ::testing::Values(
        LineCase{"TwoBlankLinesBecomeOne",
                 {{"a", false}, {"", false}, {"", false}, {"b", false}},
                 {"a", "", "b"}},
        LineCase{"BlankAfterTextIsWritten", {{"a", false}, {"", false}}, {"a", ""}},
        LineCase{
            "BlanksOnlyCountAsEmpty", {{"", false}, {"   \t", false}, {"x", false}}, {"", "x"}},
        LineCase{"PrefixInFront", {{"update done", true}}, {"Orvix: update done"}},
        LineCase{"NoPrefixUnchanged", {{"update done", false}}, {"update done"}},
        LineCase{"TrailingBlanksAndCarriageReturnRemoved", {{"text  \r", false}}, {"text"}},
        LineCase{"LeadingBlanksKept", {{"  indented", false}}, {"  indented"}},
        LineCase{"EmptyWithPrefixStillBlank", {{"", true}, {"", true}}, {"Orvix: "}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(OutputServicesTest, EveryLineEndsInALineFeed) {
    RecordingOutputTarget pane;
    OutputServices::OutputLine("one", false);
    OutputServices::OutputLine("two", true);
    // Raw() is compared because Lines() would not show whether the last line was closed by its
    // line feed.
    EXPECT_EQ(pane.Raw(), "one\nOrvix: two\n");
}

TEST(OutputServicesTest, BlockOfLinesGoesOutInOneCallWithTheSameRules) {
    RecordingOutputTarget pane;
    OutputServices::OutputLine("", false);
    // The line before was blank, so the block's leading blank line is dropped. "first \r" loses
    // its ending, the two blank lines after it become one, "  second\t" keeps its indentation, and
    // "third" counts as a line without a line feed.
    OutputServices::OutputLines("\nfirst \r\n\n\n  second\t\nthird");
    EXPECT_EQ(pane.Lines(), (std::vector<std::string>{"", "first", "", "  second", "third"}));
    // One call for the single blank line and one for the whole block, however many lines it holds.
    EXPECT_EQ(pane.PaneCalls(), 2);
    // The blank-line state carries over to the next single line.
    OutputServices::OutputLines("\n");
    OutputServices::OutputLine("", false);
    // The block "\n" added the sixth line; the empty single line after it was dropped as a repeat.
    EXPECT_EQ(pane.Lines().size(), 6u);
}

// A line too long to hold back goes out in fragments: they add nothing, lines go on with
// them, and any other line ends them first.
TEST(OutputServicesTest, FragmentsBeginALineThatLinesOrAnEndFinish) {
    // In the first row the spaces ending each fragment stay, because they lie inside the line,
    // while those after "end" are trimmed. In the last row the first of three line feeds only
    // closes "text", the second makes a blank line and the third is dropped, giving "\ntext\n\n".
    const struct {
        const char* what;
        std::function<void()> write;
        std::string expected;
    } cases[] = {
        {"lines go on",
         [] {
             OutputServices::QueueFragment("long ");
             OutputServices::QueueFragment("line ");
             OutputServices::QueueLines("end  \nnext\n");
         },
         "long line end\nnext\n"},
        {"a line ends it",
         [] {
             OutputServices::QueueFragment("cut");
             OutputServices::QueueLine("exit", true);
         },
         "cut\nOrvix: exit\n"},
        {"an end ends it once",
         [] {
             OutputServices::QueueFragment("cut");
             OutputServices::EndOpenLine();
             // With no line open any more, this second call must add nothing; a line feed here
             // would show as an extra blank line.
             OutputServices::EndOpenLine();
             OutputServices::QueueLine("", false);
             OutputServices::QueueLine("", false);
         },
         "cut\n\n"},
        {"the rest of the line is no blank line",
         [] {
             OutputServices::QueueLine("", false);
             OutputServices::QueueFragment("text");
             OutputServices::QueueLines("\n\n\n");
         },
         "\ntext\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own target with a fresh state. The third case ends on a blank line
        // and the fourth begins with one that must show, so carried-over state would swallow it.
        RecordingOutputTarget pane;
        c.write();
        // Queued text is compared only after the flush, which must have handed all of it to the
        // pane by the time it returns.
        OutputServices::Flush();
        EXPECT_EQ(pane.Raw(), c.expected);
    }
}

// Blocks in which lines that go out as they stand meet lines the rules change: the pane
// shows what single lines would have shown, and the blank-line rule carries across blocks.
struct BlockCase {
    const char* name;
    // Each string goes out with its own OutputLines call, in order, to the same pane.
    std::vector<std::string> blocks;
    std::string expected; // the pane's bytes
};

class OutputBlockTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(OutputBlockTest, ShowsWhatSingleLinesWould) {
    RecordingOutputTarget pane;
    for (const auto& block : GetParam().blocks)
        OutputServices::OutputLines(block);
    EXPECT_EQ(pane.Raw(), GetParam().expected);
}

// In BlankStateCarriesAcrossBlocks the first block ends on a blank line, so the blank line opening
// the second is dropped. The last block's blank line shows, because "three" came in between.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputBlockTest,
    ::testing::Values(BlockCase{"PlainLinesUnchanged", {"one\ntwo\nthree\n"}, "one\ntwo\nthree\n"},
                      BlockCase{"BlankInTheMiddle", {"one\n\n\n\ntwo\n"}, "one\n\ntwo\n"},
                      BlockCase{"BlankFirst", {"\none\n"}, "\none\n"},
                      BlockCase{
                          "WhiteSpaceOnlyLineIsBlank", {"one\n \t\r\n\ntwo\n"}, "one\n\ntwo\n"},
                      BlockCase{"TrailingSpaceAfterPlainLines",
                                {"one\ntwo  \nthree\r\nfour\n"},
                                "one\ntwo\nthree\nfour\n"},
                      BlockCase{"LastLineWithoutLineFeed", {"one\ntwo"}, "one\ntwo\n"},
                      BlockCase{"LastLineWithoutLineFeedTrimmed", {"one\ntwo \t"}, "one\ntwo\n"},
                      BlockCase{"BlankStateCarriesAcrossBlocks",
                                {"one\n\n", "\ntwo\n", "three\n", "\n"},
                                "one\n\ntwo\nthree\n\n"},
                      BlockCase{"PlainBlockEndsTheBlankState", {"\n", "one\n", "\n"}, "\none\n\n"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(OutputServicesTest, LinesQueuedOneAfterTheOtherReachThePaneInOneCall) {
    RecordingOutputTarget pane;
    OutputServices::QueueLines("first\n");
    OutputServices::QueueLines("second\nthird\n");
    OutputServices::QueueLine("single", false);
    OutputServices::QueueLines("fourth\n");
    OutputServices::Flush();
    EXPECT_EQ(pane.Raw(), "first\nsecond\nthird\nsingle\nfourth\n");
    // The blocks go together; the single line keeps its own call, and so does what follows.
    EXPECT_EQ(pane.PaneCalls(), 3);
}

// A pane that only implements the single-line entry gets a block line by line.
class SingleLinePane final : public IOutputTarget {
public:
    bool HasPane() const override { return true; }
    // Keeps each call's text as it came, line feed included, so the test can see where a block was
    // split.
    void PaneOutputString(const std::string& text) override { calls.push_back(text); }
    void SetStatusBarText(const std::string&) override {}
    bool ExecuteCommand(const std::string&, const std::string&) override { return false; }
    std::vector<std::string> calls;
};

TEST(OutputServicesTest, DefaultBlockEntrySplitsIntoLines) {
    SingleLinePane pane;
    OutputServices::Attach(&pane);
    OutputServices::OutputLines("a\nb\n");
    // The pane is a local object, so it is detached before the function ends and its storage goes
    // away.
    OutputServices::Attach(nullptr);
    EXPECT_EQ(pane.calls, (std::vector<std::string>{"a\n", "b\n"}));
}

TEST(OutputServicesTest, WithoutPaneLinesAreDropped) {
    RecordingOutputTarget pane;
    // The target stays attached and only reports that it has no pane, which is a different case
    // from having no target at all.
    pane.SetHasPane(false);
    OutputServices::OutputLine("lost", true);
    OutputServices::OutputLines("lost too\n");
    EXPECT_TRUE(pane.Lines().empty());
    // The status bar is there without the pane.
    OutputServices::SetStatusText("still shown");
    EXPECT_EQ(pane.Status(), std::vector<std::string>{"still shown"});
}

TEST(OutputServicesTest, WithoutTargetNothingIsWrittenAndCommandsFail) {
    OutputServices::Attach(nullptr);
    EXPECT_FALSE(OutputServices::IsAttached());
    OutputServices::OutputLine("nowhere", false);
    OutputServices::SetStatusText("nowhere");
    EXPECT_FALSE(OutputServices::ExecuteIdeCommand("FileSaveAll", ""));
}

TEST(OutputServicesTest, StatusTextAndCommandsReachTheTarget) {
    RecordingOutputTarget pane;
    EXPECT_TRUE(OutputServices::IsAttached());
    OutputServices::SetStatusText("CVS already running - wait or hit the Stop button...");
    // An empty text must be passed on like any other; the target records it as a second entry.
    OutputServices::SetStatusText("");
    EXPECT_EQ(pane.Status(), (std::vector<std::string>{
                                 "CVS already running - wait or hit the Stop button...", ""}));
    EXPECT_TRUE(OutputServices::ExecuteIdeCommand("FileSaveAll", ""));
    pane.SetCommandResult(false);
    EXPECT_FALSE(OutputServices::ExecuteIdeCommand("FileSaveAll", ""));
    // The recorder notes the name with the arguments in parentheses, here none. The refused
    // command is listed as well, so a false result still means the target was asked.
    EXPECT_EQ(pane.Commands(), (std::vector<std::string>{"FileSaveAll()", "FileSaveAll()"}));
}

TEST(OutputServicesTest, LinesFromSeveralThreadsArriveWhole) {
    RecordingOutputTarget pane;
    constexpr int kThreads = 6;
    // Must stay even: half of the rounds write one line and half write two, which makes 250 + 500
    // = 750 lines for each thread and 4500 for six. An odd count would break the 3 / 2 in the
    // check below.
    constexpr int kLines = 500;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([t] {
            const std::string text = "writer " + std::to_string(t) + " line";
            for (int i = 0; i < kLines; ++i) {
                if (i % 2)
                    OutputServices::OutputLine(text, true);
                else
                    OutputServices::OutputLines(text + "\n" + text + "\n");
                // Status texts are mixed in so that both kinds of call compete across the threads.
                OutputServices::SetStatusText(text);
            }
        });
    }
    // The pane is read only after every writer has finished, so the count is final.
    for (auto& w : writers)
        w.join();
    const auto lines = pane.Lines();
    EXPECT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines * 3 / 2));
    // rfind with position 0 can match only at the start, so this tests what each line begins with.
    // A line cut into by another thread could begin in the middle of its text.
    for (const auto& line : lines)
        EXPECT_TRUE(line.rfind("writer ", 0) == 0 || line.rfind("Orvix: writer ", 0) == 0) << line;
}

} // namespace
} // namespace orvix
