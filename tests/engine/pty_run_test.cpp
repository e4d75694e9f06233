// A client run with the TTY flag where the host has no terminal for it: it runs on a
// pseudo-terminal of the runner's own, and its questions go through the prompts.
#include "engine/cvs_glue.h"

#include "engine/child_command.h"
#include "engine/pty_run.h"
#include "host/services/recording_target.h"
#include "platform/prompts/scripted_prompts.h"
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

namespace orvix {
namespace {

using platform::MessageAnswer;
using test::ChildCommand;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using ::testing::Not;

// An upper bound for waits that normally end much sooner; reaching it means failure.
constexpr auto kLong = std::chrono::seconds(120);

// Installs scripted prompts for the whole process and runs clients through a real CCvsGlue whose
// output is recorded in pane. Answers have to be queued before the run starts, because the
// client's question is met while the test is waiting.
class PtyRunTest : public ::testing::Test {
protected:
    PtyRunTest() {
        glue.SetRunPause(std::chrono::milliseconds(1));
        previous_ = platform::SetPrompts(&prompts);
    }
    // The body runs before the members are destroyed, so the installed prompts pointer is put back
    // while the scripted prompts still exist.
    ~PtyRunTest() override { platform::SetPrompts(previous_); }

    // Returns when the queue is idle, so the pane can be checked right after it. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void RunTty(const std::vector<std::string>& lines) {
        for (const auto& line : lines)
            glue.AddEntry(line, work.path());
        ASSERT_EQ(glue.Start(false, 0, false, false, true), static_cast<int>(lines.size()));
        ASSERT_TRUE(glue.WaitUntilIdle(kLong));
    }
    // True for exactly one such line, so two runs ending with the same code give false. The " ["
    // after the number keeps code 1 from matching code 10.
    bool Exited(int code) const {
        return pane.CountLinesStartingWith("***** CVS exited with code " + std::to_string(code) +
                                           " [") == 1;
    }
    bool Killed() const { return pane.CountLinesStartingWith("***** CVS process killed! [") == 1; }

    test::TempDir work;
    test::RecordingOutputTarget pane;
    platform::ScriptedPrompts prompts;
    // Declared after the directory, pane and prompts, so it is destroyed before them.
    CCvsGlue glue;

private:
    platform::IPrompts* previous_ = nullptr;
};

TEST_F(PtyRunTest, TheClientLeadsASessionWithThePseudoTerminalAsItsTerminal) {
    // The backslashes are doubled so that the child receives \n as two characters and turns them
    // into line ends itself.
    RunTty({ChildCommand({"--print-tty", "--write", "two\\nlines\\n"})});
    EXPECT_TRUE(pane.HasLine("tty=1 foreground=1 leader=1")) << pane.Raw();
    EXPECT_TRUE(pane.HasLine("two"));
    EXPECT_TRUE(pane.HasLine("lines"));
    // A terminal normally turns each line feed into carriage return and line feed, so the runner
    // has to take the carriage returns out again.
    EXPECT_EQ(pane.Raw().find('\r'), std::string::npos) << "carriage returns reach the pane";
    EXPECT_TRUE(Exited(0));
    EXPECT_THAT(prompts.messages(), IsEmpty());
}

struct YesNoCase {
    const char* name;
    std::string question;
    MessageAnswer answer;
    std::string typed;
};

class PtyYesNoTest : public PtyRunTest, public ::testing::WithParamInterface<YesNoCase> {};

TEST_P(PtyYesNoTest, AnUnfinishedLineAndSilenceIsAQuestionAndTheAnswerIsTyped) {
    prompts.QueueAnswer(GetParam().answer);
    // The first line is complete; the question after it has no line end, and the client then
    // waits. Exit code 3 at the end shows that the client went on after its answer.
    RunTty({ChildCommand(
        {"--line", "cvs unedit: working on it", "--ask", GetParam().question, "--exit", "3"})});
    ASSERT_EQ(prompts.messages().size(), 1u) << pane.Raw();
    const platform::MessageBoxRequest box = prompts.messages()[0];
    // The last complete line goes in front of the question, since the question alone may not say
    // what it is about.
    EXPECT_EQ(box.text, "cvs unedit: working on it\n" + GetParam().question);
    EXPECT_EQ(box.buttons, platform::MessageButtons::YesNoCancel);
    EXPECT_EQ(box.caption, "Orvix");
    // The terminal echoes the answer after the question, as a user would see it.
    EXPECT_TRUE(pane.HasLine(GetParam().question + GetParam().typed)) << pane.Raw();
    // The client reports what it read, which proves that the answer arrived; the check above sees
    // only the echo.
    EXPECT_TRUE(pane.HasLine("answer=" + GetParam().typed)) << pane.Raw();
    EXPECT_TRUE(Exited(3));
}

// The typed answer depends on the question as well as on the button: Yes is sent as "y" to an
// ordinary question, but as "yes" to the ssh host key question, with or without the fingerprint
// choice.
INSTANTIATE_TEST_SUITE_P(
    Answers, PtyYesNoTest,
    ::testing::Values(
        YesNoCase{"Yes", "main.c has been modified; revert changes? ", MessageAnswer::Yes, "y"},
        YesNoCase{"No", "main.c has been modified; revert changes? ", MessageAnswer::No, "n"},
        YesNoCase{"SshHostKeyYes",
                  "Are you sure you want to continue connecting (yes/no/[fingerprint])? ",
                  MessageAnswer::Yes, "yes"},
        YesNoCase{"SshHostKeyNo", "Are you sure you want to continue connecting (yes/no)? ",
                  MessageAnswer::No, "no"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PtyRunTest, CancelStopsTheRunAndTheQueue) {
    prompts.QueueAnswer(MessageAnswer::Cancel);
    glue.AddEntry(ChildCommand({"--ask", "revert changes? ", "--line", "never"}), work.path());
    glue.AddEntry(ChildCommand({"--line", "next entry"}), work.path());
    ASSERT_EQ(glue.Start(false, 0, false, false, true), 2);
    ASSERT_TRUE(glue.WaitUntilIdle(kLong));
    EXPECT_EQ(prompts.messages().size(), 1u);
    EXPECT_TRUE(Killed()) << pane.Raw();
    // This line comes after the question in the client's script, so it would appear if the client
    // had been allowed to go on.
    EXPECT_FALSE(pane.HasLine("never"));
    EXPECT_FALSE(pane.HasLine("answer="));
}

TEST_F(PtyRunTest, WithEchoOffTheQuestionIsAPasswordAndItIsNeverShown) {
    const std::string secret = "s3cret-Pa55";
    prompts.QueuePassword(secret);
    // The child is given the secret as an argument so it can compare the typed text and report a
    // match without printing it.
    RunTty({ChildCommand({"--ask-secret", "CVS password: ", secret})});
    // The blank at the end of the client's prompt is trimmed before it becomes the dialog's name.
    EXPECT_THAT(prompts.passwordNames(), ElementsAre("CVS password:"));
    EXPECT_THAT(prompts.messages(), IsEmpty());
    EXPECT_TRUE(pane.HasLine("secret matches")) << pane.Raw();
    // Only the header names it (it is the child's argument); nothing the client wrote does.
    const std::string raw = pane.Raw();
    // Finds the end of the header line that holds the first occurrence, so that the search below
    // covers only what follows it.
    const std::size_t afterHeader = raw.find('\n', raw.find(secret));
    EXPECT_EQ(raw.find(secret, afterHeader), std::string::npos) << raw;
    for (const auto& status : pane.Status())
        EXPECT_EQ(status.find(secret), std::string::npos);
    EXPECT_TRUE(Exited(0));
}

TEST_F(PtyRunTest, CancelInThePasswordDialogStopsTheRun) {
    // An empty optional stands for Cancel in the dialog, which must end the run rather than send
    // an empty password.
    prompts.QueuePassword(std::nullopt);
    RunTty({ChildCommand({"--ask-secret", "Password: ", "x", "--line", "never"})});
    EXPECT_EQ(prompts.passwordNames().size(), 1u);
    EXPECT_TRUE(Killed()) << pane.Raw();
    EXPECT_FALSE(pane.HasLine("never"));
}

TEST_F(PtyRunTest, ACompleteLineFollowedBySilenceIsNoQuestion) {
    // A question takes both an unfinished line and enough silence. The 1200 ms pause follows a
    // finished line, and "half " stays open for just 100 ms before the rest arrives, so neither
    // counts. The silence limit has to stay above 100 ms for this to hold.
    RunTty({ChildCommand({"--line", "cvs server: waiting for the lock", "--sleep", "1200",
                          "--write", "half ", "--sleep", "100", "--line", "a line"})});
    EXPECT_THAT(prompts.messages(), IsEmpty());
    EXPECT_THAT(prompts.passwordNames(), IsEmpty());
    EXPECT_TRUE(pane.HasLine("half a line"));
}

TEST_F(PtyRunTest, StopEndsASilentClientOnThePseudoTerminal) {
    // The client would sleep for ten minutes, far beyond kLong, so the wait below succeeds only if
    // Stop really ends it.
    glue.AddEntry(ChildCommand({"--line", "started", "--sleep", "600000"}), work.path());
    ASSERT_EQ(glue.Start(false, 0, false, false, true), 1);
    const auto deadline = std::chrono::steady_clock::now() + kLong;
    // Waits for the first output so that Stop meets a client that is already running; the deadline
    // bounds the loop if nothing appears.
    while (!pane.HasLine("started") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(glue.Stop());
    ASSERT_TRUE(glue.WaitUntilIdle(kLong));
    EXPECT_TRUE(Killed());
}

TEST_F(PtyRunTest, TwoHundredRunsLeaveNoDescriptorAndNoProcess) {
    // Taken after the fixture is set up, so the comparison at the end covers what the runs leave
    // behind.
    const auto before = test::OpenDescriptors();
    for (int i = 0; i < 200; ++i) {
        // Every tenth run asks, and every tenth of those is cancelled.
        if (i % 10 == 0) {
            // Of the 200 runs, 20 ask (i = 0, 10, ... 190). Runs 0 and 100 are cancelled, and the
            // other 18 are answered with Yes.
            prompts.QueueAnswer(i % 100 == 0 ? MessageAnswer::Cancel : MessageAnswer::Yes);
            glue.AddEntry(ChildCommand({"--ask", "go on? "}), work.path());
        } else {
            glue.AddEntry(ChildCommand({"--line", "run " + std::to_string(i)}), work.path());
        }
        ASSERT_EQ(glue.Start(false, 0, false, false, true), 1);
        // Each run finishes before the next answer is queued, so an answer cannot go to the wrong
        // run.
        ASSERT_TRUE(glue.WaitUntilIdle(kLong));
    }
    EXPECT_EQ(pane.CountLinesStartingWith("answer=y"), 18);
    EXPECT_EQ(pane.CountLinesStartingWith("***** CVS process killed! ["), 2);
    EXPECT_EQ(test::OpenDescriptors(), before);
    EXPECT_THAT(test::ChildProcesses(), IsEmpty());
}

// The second argument is the choice, true for yes. The question's wording decides between the full
// word and its first letter.
TEST(TypedAnswerTest, SshWantsTheWholeWordOthersTheFirstLetter) {
    EXPECT_EQ(
        TypedAnswer("Are you sure you want to continue connecting (yes/no/[fingerprint])? ", true),
        "yes");
    EXPECT_EQ(TypedAnswer("revert changes? ", false), "n");
}

} // namespace
} // namespace orvix
