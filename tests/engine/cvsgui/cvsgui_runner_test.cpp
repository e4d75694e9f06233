// The runner in protocol mode, end to end: the runner starts the peer through the protocol
// layer, its pane gets the text and the exit line, and the requests reach the prompts.
#include "engine/cmd_args.h"
#include "engine/cvs_glue.h"
#include "engine/cvsgui_process.h"
#include "engine/cvsgui_prompts.h"
#include "host/services/output_services.h"
#include "platform/child_environment.h"
#include "platform/command_line.h"
#include "platform/prompts/scripted_prompts.h"
#include "settings/settings.h"
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <mutex>

using namespace orvix;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

// Records pane and status texts separately, under one lock, since the runner's threads write while
// the test reads. The readers return copies, so a test can walk through them while more text
// arrives.
class Pane : public IOutputTarget {
public:
    bool HasPane() const override { return true; }
    void PaneOutputString(const std::string& text) override {
        std::lock_guard lock(mutex_);
        // Cuts the line ends off the end only. For a text of nothing but line ends
        // find_last_not_of gives npos, and npos + 1 wraps to 0, so an empty entry is stored. "a"
        // with two line ends gives position 0 and so one character, "a".
        lines_.push_back(text.substr(0, text.find_last_not_of('\n') + 1));
    }
    void SetStatusBarText(const std::string& text) override {
        std::lock_guard lock(mutex_);
        status_.push_back(text);
    }
    bool ExecuteCommand(const std::string&, const std::string&) override { return true; }
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    std::vector<std::string> status() const {
        std::lock_guard lock(mutex_);
        return status_;
    }
    // Joins pane and status text, so a check that something is not shown covers both places. It
    // goes through lines() and status() and takes no lock itself, because locking a std::mutex
    // twice in one thread is not allowed.
    std::string all() const {
        std::string text;
        for (const auto& line : lines())
            text += line + "\n";
        for (const auto& line : status())
            text += line + "\n";
        return text;
    }
    // The exit lines: exited or killed.
    std::vector<std::string> exits() const {
        // Each result is cut before " [", which removes the changing time stamp, so tests can
        // compare with fixed texts such as "***** CVS exited with code 3".
        std::vector<std::string> result;
        for (const auto& line : lines())
            if (line.rfind("***** CVS", 0) == 0)
                result.push_back(line.substr(0, line.find(" [")));
        return result;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_, status_;
};

// Fixture for runs in protocol mode with scripted answers in place of real dialogs. Runner, pane
// and prompts are tied together in SetUp and released in the opposite order in TearDown.
class RunnerProtocolTest : public ::testing::Test {
protected:
    // Prompts and pane are in place before the runner is created, so no question or text can go
    // elsewhere. The prompts used before are kept for TearDown.
    void SetUp() override {
        settings::ResetSettingsToDefaults();
        previous_ = platform::SetPrompts(&prompts_);
        OutputServices::Attach(&pane_);
        runner_ = std::make_unique<CCvsGlue>();
        runner_->SetRunPause(std::chrono::milliseconds(0));
    }
    void TearDown() override {
        // The runner goes first, because it may still use the pane and the prompts while it ends.
        // Only then can the checks below require that no protocol process and no child is left
        // after any test.
        runner_.reset();
        OutputServices::Attach(nullptr);
        platform::SetPrompts(previous_);
        EXPECT_EQ(cvsgui::LiveCount(), 0u);
        EXPECT_THAT(test::ChildProcesses(), IsEmpty());
    }
    // The peer with a script file made of the given lines.
    std::string PeerLine(const std::vector<std::string>& script) {
        std::string text;
        for (const auto& line : script)
            text += line + "\n";
        // The counter gives each script a file of its own (script0, script1 and so on), so several
        // entries of one queue do not overwrite each other's script.
        const std::string file = dir_ / ("script" + std::to_string(scripts_++));
        test::WriteFile(file, text);
        return platform::QuoteArgument(ORVIX_CVSGUI_PEER) + " script " +
               platform::QuoteArgument(file);
    }
    void RunLines(const std::vector<std::string>& lines, bool tty = false) {
        for (const auto& line : lines)
            runner_->AddEntry(line, dir_.path());
        // The leading true selects protocol mode. Unlike in a plain run, the lines must then start
        // a program that speaks the protocol, such as the peer.
        ASSERT_GT(runner_->Start(true, 0, false, false, tty), 0);
        ASSERT_TRUE(runner_->WaitUntilIdle(std::chrono::seconds(60)));
    }

    test::TempDir dir_;
    int scripts_ = 0;
    platform::ScriptedPrompts prompts_;
    platform::IPrompts* previous_ = nullptr;
    Pane pane_;
    std::unique_ptr<CCvsGlue> runner_;
};

// The exit code here comes from the peer's quit message. The exit line must be the last thing
// written, after all of the client's text.
TEST_F(RunnerProtocolTest, TextThenExitLine) {
    RunLines({PeerLine({"out hello from the client\\n", "quit 3"})});
    const auto lines = pane_.lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_THAT(lines[1], StartsWith("Orvix: "));
    EXPECT_THAT(lines, Contains("hello from the client"));
    EXPECT_THAT(pane_.exits(), ::testing::ElementsAre("***** CVS exited with code 3"));
    EXPECT_THAT(lines.back(), StartsWith("***** CVS exited with code 3 ["));
}

TEST_F(RunnerProtocolTest, QuotedArgumentArrivesIntact) {
    // Passes the commands as arguments and not in a script, so the escaped quotes go through the
    // runner's splitting of the line. The text has no line end and still appears, because the exit
    // report writes out what is unfinished.
    RunLines({platform::QuoteArgument(ORVIX_CVSGUI_PEER) + R"( out "say \"hi\"" quit 0)"});
    EXPECT_THAT(pane_.lines(), Contains(R"(say "hi")"));
    EXPECT_THAT(pane_.exits(), ::testing::ElementsAre("***** CVS exited with code 0"));
}

TEST_F(RunnerProtocolTest, YesNoQuestionIsTheClientsQuestionAlone) {
    prompts_.QueueAnswer(platform::MessageAnswer::Yes);
    prompts_.QueueAnswer(platform::MessageAnswer::No);
    // The first request comes before any output, so the fixed question is shown. The second finds
    // two finished lines and one unfinished text, and only the unfinished one is asked, with its
    // trailing blank.
    RunLines({PeerLine({"env CVSLIB_YESNO", "out first line\\n", "out second line\\n",
                        "out Overwrite the file? ", "env CVSLIB_YESNO", "quit 0"})});
    const auto messages = prompts_.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, cvsgui::kDefaultQuestion);
    // Only the question: the lines before it are not part of it.
    EXPECT_EQ(messages[1].text, "Overwrite the file? ");
    EXPECT_THAT(pane_.lines(), Contains(HasSubstr("value=yes")));
    EXPECT_THAT(pane_.lines(), Contains(HasSubstr("value=no")));
}

TEST_F(RunnerProtocolTest, AQuestionShowsNothingOfAnEarlierRun) {
    prompts_.QueueAnswer(platform::MessageAnswer::Yes);
    prompts_.QueueAnswer(platform::MessageAnswer::No);
    // The first run leaves "====" as its last line. If the runner kept that across runs, the
    // second run's first question would show it.
    RunLines({PeerLine({"out Sticky Options: (none)\\n", "out ====\\n", "quit 0"}),
              PeerLine({"env CVSLIB_YESNO", "out revert changes?\\n", "env CVSLIB_YESNO",
                        "quit 0"})});
    const auto messages = prompts_.messages();
    ASSERT_EQ(messages.size(), 2u);
    // Nothing of this run yet: the fixed text, not the earlier run's last line.
    EXPECT_EQ(messages[0].text, cvsgui::kDefaultQuestion);
    // A question written with its line end is the run's last line.
    EXPECT_EQ(messages[1].text, "revert changes?");
}

// Stop while the client's question is open closes it: the run ends as a stopped one (not a
// failed one), without waiting for an answer nobody will give.
TEST_F(RunnerProtocolTest, StopClosesAnOpenQuestion) {
    // The prompt is held open without an answer, so the client stays blocked in its request until
    // something closes the question.
    prompts_.QueueHold();
    runner_->AddEntry(PeerLine({"out Overwrite the file? ", "env CVSLIB_YESNO", "out not reached\\n",
                                "quit 0"}),
                      dir_.path());
    ASSERT_EQ(runner_->Start(true, 0, false, false, false), 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Stop must not come before the question is open, or the test would only cover the stopping of
    // a busy client.
    while (prompts_.openCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(prompts_.openCount(), 1);
    EXPECT_TRUE(runner_->Stop());
    ASSERT_TRUE(runner_->WaitUntilIdle(std::chrono::seconds(60)));
    EXPECT_EQ(prompts_.withdrawnCount(), 1);
    EXPECT_THAT(pane_.exits(), ::testing::ElementsAre("***** CVS process killed!"));
    EXPECT_THAT(pane_.all(), ::testing::Not(HasSubstr("not reached")));
    EXPECT_THAT(pane_.all(), ::testing::Not(HasSubstr(cvsgui::kQuestionUnanswered)));
    // A run stopped by the user counts as code 0, and no message about an unanswered question
    // appears, unlike after a cancelled prompt.
    EXPECT_EQ(runner_->LastExitCode(), 0);
}

// A password prompt without a value and a Cancel answer both end the run that asked. They end only
// that run: the third entry still goes ahead, which is the difference from Stop.
TEST_F(RunnerProtocolTest, CancelGivesTheKilledLineAndTheNextEntryRuns) {
    prompts_.QueuePassword(std::nullopt);
    prompts_.QueueAnswer(platform::MessageAnswer::Cancel);
    RunLines({PeerLine({"env CVS_GETPASS", "out not reached\\n", "quit 0"}),
              PeerLine({"env CVSLIB_YESNO", "out not reached\\n", "quit 0"}),
              PeerLine({"out third\\n", "quit 0"})});
    EXPECT_THAT(pane_.exits(),
                ::testing::ElementsAre("***** CVS process killed!", "***** CVS process killed!",
                                       "***** CVS exited with code 0"));
    EXPECT_THAT(pane_.all(), ::testing::Not(HasSubstr("not reached")));
    // Each cancelled question says why its run stopped.
    EXPECT_THAT(pane_.all(), HasSubstr(cvsgui::kQuestionUnanswered));
}

TEST_F(RunnerProtocolTest, OverlongPasswordIsRefusedAndNeverShown) {
    // One repeated letter makes any leaked stretch easy to find: four of them in a row in the pane
    // or the status bar are enough to fail the test.
    const std::string password(300, 'Z');
    prompts_.QueuePassword(password);
    RunLines({PeerLine({"env CVS_GETPASS", "quit 0"})});
    EXPECT_THAT(pane_.lines(), Contains(std::string("Orvix: ") + cvsgui::kPasswordTooLong));
    EXPECT_THAT(pane_.exits(), ::testing::ElementsAre("***** CVS process killed!"));
    EXPECT_THAT(pane_.all(), ::testing::Not(HasSubstr("ZZZZ")));
}

TEST_F(RunnerProtocolTest, HomeRightAfterTheSettingWasSwitchedOn) {
    auto& env = platform::ChildEnvironment::Instance();
    const auto saved = env.Get("HOME");
    // CaptureHome remembers this value. ApplyHome then puts the setting's folder in its place
    // while the switch is 0, and has to bring the remembered value back once the switch is 1. The
    // client must see that value, although nothing was captured again in between.
    env.Set("HOME", "/home/when-connected");
    CaptureHome();
    settings::CVSCvsUseEnvHome = 0;
    settings::CVSCvsHome = "/home/from-setting";
    ApplyHome();
    settings::CVSCvsUseEnvHome = 1;
    ApplyHome();
    RunLines({PeerLine({"env HOME", "quit 0"})});
    // The path has 20 characters and n is 21, so the count includes one more than the visible
    // text.
    EXPECT_THAT(pane_.lines(), Contains("env HOME flag=0 n=21 value=/home/when-connected"));
    if (saved)
        env.Set("HOME", *saved);
    // Captures again after the environment was put back, so the value made up for this test is not
    // remembered for later ones.
    CaptureHome();
}

TEST_F(RunnerProtocolTest, StopEndsTheClientAndSkipsTheRest) {
    for (const auto& line : {PeerLine({"ignoreterm", "out started\\n", "sleep 600000"}),
                             PeerLine({"out second\\n", "quit 0"})})
        runner_->AddEntry(line, dir_.path());
    ASSERT_GT(runner_->Start(true, 0, false, false, false), 0);
    // Waits up to 2000 times 10 ms, about 20 seconds, for the client's first line. By then the
    // script has passed "ignoreterm", so Stop meets a client that does not react to a termination
    // request.
    for (int i = 0; i < 2000; ++i) {
        const auto lines = pane_.lines();
        if (std::find(lines.begin(), lines.end(), "started") != lines.end())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(runner_->Stop());
    ASSERT_TRUE(runner_->WaitUntilIdle(std::chrono::seconds(60)));
    EXPECT_THAT(pane_.exits(), ::testing::ElementsAre("***** CVS process killed!"));
    EXPECT_THAT(pane_.lines(), ::testing::Not(Contains("second")));
}

// The peer reports its exit with code 4 but keeps running, so the exit line appears before the
// process has ended. Stop must still find the process and end it, without adding a killed line to
// a run that was already reported.
TEST_F(RunnerProtocolTest, StopReachesAClientThatGoesOnAfterItsQuit) {
    runner_->AddEntry(PeerLine({"out started\\n", "quit 4", "ignoreterm", "sleep 600000"}),
                      dir_.path());
    runner_->AddEntry(PeerLine({"out second\\n", "quit 0"}), dir_.path());
    ASSERT_GT(runner_->Start(true, 0, false, false, false), 0);
    // Waits for the exit line, up to about 60 seconds, so that Stop comes after the report and not
    // before it.
    for (int i = 0; i < 6000 && pane_.exits().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_THAT(pane_.exits(), ::testing::ElementsAre("***** CVS exited with code 4"));
    EXPECT_TRUE(runner_->Stop());
    ASSERT_TRUE(runner_->WaitUntilIdle(std::chrono::seconds(60)));
    // The run was reported once; the client is gone and the rest was skipped.
    EXPECT_THAT(pane_.exits(), ::testing::ElementsAre("***** CVS exited with code 4"));
    EXPECT_THAT(pane_.lines(), ::testing::Not(Contains("second")));
    EXPECT_THAT(test::ChildProcesses(), IsEmpty());
}

TEST_F(RunnerProtocolTest, LastRunWithoutExitReportLeavesNothingBehind) {
    // The first run opens whatever stays open for good, so the later count shows only what the
    // runs without a quit message leave behind.
    RunLines({PeerLine({"out warm\\n", "quit 0"})});
    const auto before = test::OpenDescriptors();
    // Without a quit message no exit report flushes the text or closes the file.
    RunLines({PeerLine({"out tail without a line end"})});
    EXPECT_THAT(pane_.lines(), Contains("tail without a line end"));
    RunLines({PeerLine({"out into the file\\n"}) + " > out.txt"});
    EXPECT_EQ(test::ReadFile(dir_ / "out.txt"), "into the file\n");
    EXPECT_EQ(test::OpenDescriptors(), before);
    // The reason a client did not start is shown even when it was the last entry.
    RunLines({"/nonexistent/orvix-cvs update"});
    EXPECT_THAT(pane_.lines(), Contains(HasSubstr("in: CreateProcess")));
}

// A client that breaks the protocol is stopped: the pane says why, the exit line reports
// the kill and the run counts as failed.
TEST_F(RunnerProtocolTest, AClientStoppedForAProtocolErrorIsReportedAsKilled) {
    const std::pair<const char*, const char*> cases[] = {
        {"kind 7", "a message of unknown kind 7"},
        {"strlen -5", "a text length of -5 bytes"},
        {"strlen 2000000", "a text length of 2000000 bytes"},
    };
    for (const auto& [command, reason] : cases) {
        // The cases share one pane, so the exit lines are counted from here and each case must add
        // exactly one.
        const std::size_t exitsBefore = pane_.exits().size();
        RunLines({PeerLine({"out before\\n", command, "out after\\n", "quit 0"})});
        EXPECT_THAT(pane_.lines(), Contains("before")) << command;
        EXPECT_THAT(pane_.lines(), Not(Contains("after"))) << command;
        ASSERT_EQ(pane_.exits().size(), exitsBefore + 1) << pane_.all();
        EXPECT_EQ(pane_.exits().back(), "***** CVS process killed!") << command;
        EXPECT_THAT(pane_.lines(),
                    Contains(std::string("Orvix: the CVS client was stopped: it sent ") + reason +
                             "."))
            << command;
        // The exit line is that of a killed run, yet the code is not 0, in contrast to a run
        // stopped by the user.
        EXPECT_NE(runner_->LastExitCode(), 0) << command;
    }
}

TEST_F(RunnerProtocolTest, StandardOutputAfterTheExitReportKeepsTheFile) {
    // The exit report (its status blink takes a while) closes the file while the client's
    // standard output is still being read.
    runner_->AddEntry(PeerLine({"stdout early\\n", "quit 1", "sleep 200", "stdout late\\n"}) +
                          " > out.txt",
                      dir_.path());
    // The fourth argument turns on soft warnings. Together with the failing "quit 1" it makes the
    // status bar blink, which stretches the time in which file closing and late output can meet.
    ASSERT_EQ(runner_->Start(true, 0, false, true, false), 1);
    ASSERT_TRUE(runner_->WaitUntilIdle(std::chrono::seconds(60)));
    // However late the last text came, what the run wrote before it is kept.
    EXPECT_THAT(test::ReadFile(dir_ / "out.txt"), StartsWith("early\n"));
}

TEST_F(RunnerProtocolTest, ClientThatCannotStartIsAFailedRunWithCodeOneHundredTwentySeven) {
    // A path that does not exist fails at the start, before any protocol exchange. The run is
    // still reported with 127, and the next entry gets its turn.
    RunLines({"/nonexistent/orvix-cvs update", PeerLine({"out next\\n", "quit 0"})});
    EXPECT_THAT(pane_.lines(), Contains(HasSubstr("in: CreateProcess")));
    EXPECT_THAT(pane_.exits(), ::testing::ElementsAre("***** CVS exited with code 127",
                                                      "***** CVS exited with code 0"));
}

} // namespace
