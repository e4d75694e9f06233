// The runner with the real cvs client on a repository made for the test.
#include "engine/cvs_glue.h"

#include "host/services/recording_target.h"
#include "platform/prompts/scripted_prompts.h"
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orvix {
namespace {

using ::testing::MatchesRegex;

// Matches a date and time with milliseconds, since the stamp differs on each run.
const char* const kStamp = "[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}";

class RunnerCvsTest : public ::testing::Test {
protected:
    RunnerCvsTest()
        : cvs(std::vector<std::pair<std::string, std::string>>{{"a.txt", "alpha\n"},
                                                               {"sub/b.txt", "beta\n"}}) {
        glue.SetRunPause(std::chrono::milliseconds(1));
    }

    // Queues one command, waits until it has ended and returns the pane's lines after checking
    // their frame: a blank line, the header, any output, a blank line and the exit line, so four
    // at least. The subcommand becomes part of a regular expression, so it must hold no signs
    // special there beyond the dot.
    std::vector<std::string> Run(const std::string& subcommand) {
        const std::string line = "cvs -d " + cvs.root() + " " + subcommand;
        glue.AddEntry(line, cvs.work());
        EXPECT_EQ(glue.Start(false, 0, false, false, false), 1);
        EXPECT_TRUE(glue.WaitUntilIdle(std::chrono::seconds(120)));
        const auto lines = pane.Lines();
        EXPECT_GE(lines.size(), 4u);
        // EXPECT_GE does not end the function, and ASSERT_GE cannot be used where a value is
        // returned, so the indexing needs its own guard.
        if (lines.size() >= 4) {
            EXPECT_EQ(lines[0], "");
            EXPECT_THAT(lines[1], MatchesRegex("Orvix: cvs -d " + cvs.root() + " " + subcommand +
                                               " \\(in directory \"" + cvs.work() + "\"\\) \\[" +
                                               kStamp + "\\]"));
            EXPECT_EQ(lines[lines.size() - 2], "");
        }
        return lines;
    }

    // Members are destroyed in reverse order, so the glue goes first, while pane and repository
    // still exist.
    test::CvsFixture cvs;
    test::RecordingOutputTarget pane;
    CCvsGlue glue;
};

// Log, then Edit, a change, then UnEdit on a terminal of ours: the box holds cvs's question
// and nothing of the log's lines. It read "Sticky Options: (none)" (or a row of '=') above
// the question before.
TEST_F(RunnerCvsTest, UneditAfterLogAsksExactlyTheClientsQuestion) {
    platform::ScriptedPrompts prompts;
    platform::IPrompts* previous = platform::SetPrompts(&prompts);
    prompts.QueueAnswer(platform::MessageAnswer::Yes);
    const auto run = [&](const std::string& subcommand, bool tty) {
        glue.AddEntry("cvs -d " + cvs.root() + " " + subcommand, cvs.work());
        EXPECT_EQ(glue.Start(false, 0, false, false, tty), 1);
        EXPECT_TRUE(glue.WaitUntilIdle(std::chrono::seconds(120)));
    };
    run("log a.txt", false);
    run("status a.txt", false);
    run("edit a.txt", false);
    // Only a changed file makes cvs ask before unedit; the queued Yes then brings the old text
    // back.
    test::WriteFile(cvs.Path("a.txt"), "alpha changed\n");
    run("unedit a.txt", true);
    // Put back before the first ASSERT, which may leave the test early; prompts is a local and
    // must not stay installed after it is gone.
    platform::SetPrompts(previous);
    ASSERT_EQ(prompts.messages().size(), 1u) << pane.Raw();
    EXPECT_EQ(prompts.messages()[0].text, "a.txt has been modified; revert changes? ");
    EXPECT_EQ(test::ReadFile(cvs.Path("a.txt")), "alpha\n") << pane.Raw();
}

TEST_F(RunnerCvsTest, UpdateShowsTheClientsLinesBetweenHeaderAndExitLine) {
    test::WriteFile(cvs.Path("a.txt"), "alpha changed\n");
    const auto lines = Run("update");
    EXPECT_THAT(lines, ::testing::Contains("M a.txt"));
    // cvs writes this line to stderr and M a.txt to stdout, so both streams must reach the pane.
    EXPECT_THAT(lines, ::testing::Contains("cvs update: Updating sub"));
    EXPECT_THAT(lines.back(),
                MatchesRegex(std::string("\\*\\*\\*\\*\\* CVS exited with code 0 \\[") + kStamp +
                             "\\] \\*\\*\\*\\*\\*"));
}

TEST_F(RunnerCvsTest, StatusOfAFileReportsItUpToDate) {
    const auto lines = Run("status a.txt");
    EXPECT_THAT(lines, ::testing::Contains(MatchesRegex("File: a.txt[ \t]+Status: Up-to-date")));
    EXPECT_THAT(lines.back(), MatchesRegex(".*CVS exited with code 0.*"));
}

TEST_F(RunnerCvsTest, FailingCommandReportsTheClientsExitCode) {
    const auto lines = Run("log no-such-file.txt");
    EXPECT_THAT(lines, ::testing::Contains("cvs log: nothing known about no-such-file.txt"));
    // The blank after the 1 keeps codes such as 10 from matching.
    EXPECT_THAT(lines.back(), MatchesRegex(".*CVS exited with code 1 .*"));
}

TEST_F(RunnerCvsTest, AConflictAndARefusalAreNamedOnTheStatusBar) {
    // The other copy commits first, so update has to merge two changes of the same line, which
    // conflicts.
    const std::string other = cvs.CheckoutAgain("other");
    test::WriteFile(other + "/a.txt", "alpha from the other copy\n");
    ASSERT_EQ(cvs.Cvs({"commit", "-m", "other", "a.txt"}, other).exitCode, 0);
    test::WriteFile(cvs.Path("a.txt"), "alpha from this copy\n");
    Run("update");
    ASSERT_FALSE(pane.Status().empty());
    EXPECT_EQ(pane.Status().back(), "Conflict: a.txt");

    // Run reads the header from the top of the pane, so the first run's lines have to go.
    pane.Clear();
    Run("tag 1bad a.txt");
    ASSERT_FALSE(pane.Status().empty());
    EXPECT_EQ(pane.Status().back(),
              "CVS exited with code 1: cvs [tag aborted]: tag `1bad' must start with a letter");
}

} // namespace
} // namespace orvix
