/*
 * Exercises the queue runner with real child processes and checks what reaches the output pane,
 * the status bar, the integration hook and the disk. A test queues command lines with AddEntry,
 * calls Start and then waits with WaitUntilIdle before it judges the results, because the runs go
 * on while the test continues. The pane and the hook are registered through static calls, so a
 * recorder has to be in place before the run and must outlive the runner that reports to it. Tests
 * that stop a run first wait for a sign that its child is really working.
 */
#include "engine/cvs_glue.h"

#include "engine/child_command.h"
#include "host/services/recording_target.h"
#include "integration/integration_manager.h"
#include "platform/child_environment.h"
#include "support/param_name.h"
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace orvix {
namespace {

using test::ChildCommand;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// Upper limit for waits that normally end much sooner. It only has to be shorter than the
// children's 600000 ms sleeps, so that a child which was not stopped shows up as a timeout.
constexpr auto kLong = std::chrono::seconds(120);
// A regular expression for the time stamp, down to the milliseconds. It spells digits as [0-9]
// because POSIX extended expressions have no \d.
const char* const kStamp = "[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}";

// Records the integration manager's operations.
class IntegrationRecorder {
public:
    // The hook captures this, so the recorder must stay at its address while it is installed; that
    // is why copying is deleted. Operations may be reported from a runner thread, hence the lock
    // around the vector.
    IntegrationRecorder() {
        CAICIntegrationManager::SetTestHook([this](std::string_view operation) {
            std::lock_guard lock(mutex_);
            operations_.emplace_back(operation);
        });
    }
    // Takes the hook away before the members go, since a later call would reach a destroyed mutex
    // and vector.
    ~IntegrationRecorder() { CAICIntegrationManager::SetTestHook(nullptr); }
    IntegrationRecorder(const IntegrationRecorder&) = delete;
    IntegrationRecorder& operator=(const IntegrationRecorder&) = delete;
    // Returns a copy made under the lock, so a test can compare it while further operations are
    // still being added.
    std::vector<std::string> Operations() const {
        std::lock_guard lock(mutex_);
        return operations_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> operations_;
};

// Builds a pattern for the whole exit line, because MatchesRegex has to match a line from end to
// end. Stars and brackets are escaped to stand for themselves: code 2 gives "***** CVS exited with
// code 2 [stamp] *****".
std::string ExitLinePattern(int code) {
    return "\\*\\*\\*\\*\\* CVS exited with code " + std::to_string(code) + " \\[" + kStamp +
           "\\] \\*\\*\\*\\*\\*";
}
// The killed line carries no exit code, so a stopped run cannot satisfy ExitLinePattern by
// accident, nor the other way round.
std::string KilledLinePattern() {
    return std::string("\\*\\*\\*\\*\\* CVS process killed! \\[") + kStamp + "\\] \\*\\*\\*\\*\\*";
}

// Fixture for runs whose pane keeps up. Members are destroyed in reverse order, so glue goes first
// and can still report to the pane and the hook while it shuts down; keep it the last member.
class RunnerTest : public ::testing::Test {
protected:
    // Shortens the pause between queued runs so that tests with several entries stay quick. Tests
    // about the pause itself set their own value.
    RunnerTest() { glue.SetRunPause(std::chrono::milliseconds(1)); }

    // Queues the lines in the work folder, runs them and waits for the end.
    void RunAll(const std::vector<std::string>& lines, int messages = 0,
                bool softWarnings = false) {
        for (const auto& line : lines)
            glue.AddEntry(line, work.path());
        // Start returns how many entries it took, so a mismatch means a line was not queued. A
        // failed ASSERT leaves only this helper, and the calling test goes on with its own checks.
        ASSERT_EQ(glue.Start(false, messages, false, softWarnings, false),
                  static_cast<int>(lines.size()));
        ASSERT_TRUE(glue.WaitUntilIdle(kLong));
    }

    // Returns the pane lines that match the pattern as a whole. A caller looking for a fragment
    // must put ".*" on both sides, as in ".*CVS exited.*".
    std::vector<std::string> LinesMatching(const std::string& pattern) const {
        std::vector<std::string> found;
        for (const auto& line : pane.Lines())
            if (::testing::Matches(MatchesRegex(pattern))(line))
                found.push_back(line);
        return found;
    }

    test::TempDir work;
    test::RecordingOutputTarget pane;
    IntegrationRecorder integration;
    CCvsGlue glue;
};

// Pins the complete layout of a single run: a blank line, the header, the client's text, a blank
// line and the exit line. With two lines of text that makes six.
TEST_F(RunnerTest, OneRunIsFramedByItsHeaderAndItsExitLine) {
    const std::string line =
        ChildCommand({"--line", "client says hi", "--write-err", "on error\\n"});
    RunAll({line});
    const auto lines = pane.Lines();
    // An ASSERT, because the checks below index up to lines[5] and would read past the end of a
    // shorter vector.
    ASSERT_EQ(lines.size(), 6u) << pane.Raw();
    EXPECT_EQ(lines[0], "");
    EXPECT_THAT(lines[1], MatchesRegex("Orvix: .*orvix_test_child --line \"client says hi\" "
                                       "--write-err .*on error.* \\(in directory \"" +
                                       work.path() + "\"\\) \\[" + kStamp + "\\]"));
    // The two streams are read apart, so their order is free.
    EXPECT_THAT((std::vector<std::string>{lines[2], lines[3]}),
                ::testing::UnorderedElementsAre("client says hi", "on error"));
    EXPECT_EQ(lines[4], "");
    EXPECT_THAT(lines[5], MatchesRegex(ExitLinePattern(0)));
    // The status bar gets the very text of the exit line, stamp included, so the two cannot come
    // from separately taken times.
    EXPECT_THAT(pane.Status(), ElementsAre(lines[5]));
    // A run with code 0 flashes ff00; the tests with a failing client expect ff instead. The tab
    // update follows the flash in both cases.
    EXPECT_THAT(integration.Operations(), ElementsAre("FlashMargin ff00 500", "ForceTabUpdate"));
    EXPECT_EQ(glue.GetEntryCount(), 0);
    EXPECT_FALSE(glue.IsActive());
}

// cvs writes some standard error lines in pieces ("Annotations for ", then the name) while
// its standard output goes on: each stream's pieces make a line of their own.
TEST_F(RunnerTest, EachStreamMakesItsOwnLinesWhenTheirPiecesInterleave) {
    const std::string line = ChildCommand(
        {"--write-err", "Annotations for ", "--sleep", "50", "--line", "1.1 (anna): int a;",
         "--line", "1.2 (bob): int b;", "--sleep", "50", "--write-err", "main.c\\n", "--write",
         "tail without end", "--write-err", "and on error"});
    RunAll({line});
    const auto lines = pane.Lines();
    EXPECT_THAT(lines,
                ::testing::IsSupersetOf({"Annotations for main.c", "1.1 (anna): int a;",
                                         "1.2 (bob): int b;", "tail without end", "and on error"}))
        << pane.Raw();
}

// The pause lies between two runs of a queue only: the queue is idle as soon as its last run
// has ended, however long the pause is.
TEST_F(RunnerTest, TheQueueEndsWithoutAPauseAfterItsLastRun) {
    // The pause is three times the ten seconds allowed below, so a runner that also paused after
    // its last run would miss the wait.
    glue.SetRunPause(std::chrono::seconds(30));
    glue.AddEntry(ChildCommand({"--line", "only"}), work.path());
    ASSERT_EQ(glue.Start(false, 0, false, false, false), 1);
    EXPECT_TRUE(glue.WaitUntilIdle(std::chrono::seconds(10)));
    EXPECT_EQ(LinesMatching(ExitLinePattern(0)).size(), 1u);

    // Between two runs it is kept.
    pane.Clear();
    glue.SetRunPause(std::chrono::milliseconds(400));
    const auto start = std::chrono::steady_clock::now();
    RunAll({ChildCommand({"--line", "first"}), ChildCommand({"--line", "second"})});
    // Only a lower bound is checked, since starting two processes adds a time that depends on the
    // machine. Two runs have one gap, so one pause of 400 ms is expected.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
    EXPECT_EQ(LinesMatching(ExitLinePattern(0)).size(), 2u);
}

// Two entries give the headers "(1/2)" and "(2/2)", while a queue of one has no counter at all.
// The exit codes 0 and 2 also show that each run is notified by its own result, ff00 first and ff
// second.
TEST_F(RunnerTest, QueuedRunsCarryTheirCountersAndOneRunNone) {
    RunAll({ChildCommand({"--line", "first"}), ChildCommand({"--line", "second", "--exit", "2"})});
    EXPECT_EQ(pane.CountLinesStartingWith("Orvix: (1/2) "), 1);
    EXPECT_EQ(pane.CountLinesStartingWith("Orvix: (2/2) "), 1);
    EXPECT_EQ(LinesMatching(ExitLinePattern(0)).size(), 1u);
    EXPECT_EQ(LinesMatching(ExitLinePattern(2)).size(), 1u);
    EXPECT_THAT(integration.Operations(), ElementsAre("FlashMargin ff00 500", "ForceTabUpdate",
                                                      "FlashMargin ff 500", "ForceTabUpdate"));
    // Drops the first queue's headers, which would otherwise be counted by the check for a missing
    // counter.
    pane.Clear();
    RunAll({ChildCommand({"--line", "alone"})});
    EXPECT_EQ(pane.CountLinesStartingWith("Orvix: ("), 0);
}

// Start answers -1 both when nothing is queued and when a queue is already running.
TEST_F(RunnerTest, StartRefusesAnEmptyQueueAndASecondStart) {
    EXPECT_EQ(glue.Start(false, 0, false, false, false), -1);
    // The sleep keeps this run active long enough for the second Start to meet a busy runner.
    glue.AddEntry(ChildCommand({"--sleep", "300", "--line", "undisturbed"}), work.path());
    ASSERT_EQ(glue.Start(false, 0, false, false, false), 1);
    EXPECT_TRUE(glue.IsActive());
    glue.AddEntry(ChildCommand({"--line", "intruder"}), work.path());
    EXPECT_EQ(glue.Start(false, 0, false, false, false), -1);
    ASSERT_TRUE(glue.WaitUntilIdle(kLong));
    EXPECT_TRUE(pane.HasLine("undisturbed"));
    // One exit line, not two: the entry added while the queue was active did not run along with
    // it.
    EXPECT_EQ(LinesMatching(ExitLinePattern(0)).size(), 1u);
}

// Stop has to end the current child and also drop the entries behind it. The first child sleeps
// for ten minutes, far beyond the wait limit, so the queue can only end in time if the child is
// killed.
TEST_F(RunnerTest, StopDuringTheFirstOfThreeRunsNothingElse) {
    glue.AddEntry(ChildCommand({"--line", "first started", "--sleep", "600000"}), work.path());
    glue.AddEntry(ChildCommand({"--line", "second ran"}), work.path());
    glue.AddEntry(ChildCommand({"--line", "third ran"}), work.path());
    ASSERT_EQ(glue.Start(false, 0, false, false, false), 3);
    // Without this wait Stop could come before the child has written anything, and the test would
    // no longer cover a run in progress.
    ASSERT_TRUE(pane.WaitForLineStartingWith("first started"));
    EXPECT_TRUE(glue.Stop());
    ASSERT_TRUE(glue.WaitUntilIdle(kLong));
    EXPECT_EQ(LinesMatching(KilledLinePattern()).size(), 1u) << pane.Raw();
    EXPECT_EQ(LinesMatching(".*CVS exited.*").size(), 0u);
    EXPECT_FALSE(pane.HasLine("second ran"));
    EXPECT_FALSE(pane.HasLine("third ran"));
    // The second and third entries were not even announced: "(1/3)" is the only header with a
    // counter.
    EXPECT_EQ(pane.CountLinesStartingWith("Orvix: ("), 1);
    EXPECT_EQ(glue.GetEntryCount(), 0);
    EXPECT_FALSE(glue.IsActive());
    EXPECT_TRUE(test::ChildProcesses().empty());
    // A killed run flashes green (its code is 0) and never blinks.
    EXPECT_THAT(integration.Operations(), ElementsAre("FlashMargin ff00 500", "ForceTabUpdate"));
    // One status text, the killed line, and no alternation with empty texts as for a blinking
    // failure.
    EXPECT_EQ(pane.Status().size(), 1u);
}

// The child ignores the polite termination request, so Stop must go on to a means that cannot be
// ignored. The option comes before the line, so that once "stubborn" is seen the request is
// already being ignored.
TEST_F(RunnerTest, StopOfAChildThatIgnoresTerminationEndsIt) {
    glue.AddEntry(ChildCommand({"--ignore-term", "--line", "stubborn", "--sleep", "600000"}),
                  work.path());
    ASSERT_EQ(glue.Start(false, 0, false, false, false), 1);
    ASSERT_TRUE(pane.WaitForLineStartingWith("stubborn"));
    EXPECT_TRUE(glue.Stop());
    ASSERT_TRUE(glue.WaitUntilIdle(kLong));
    EXPECT_TRUE(test::ChildProcesses().empty());
    EXPECT_EQ(LinesMatching(KilledLinePattern()).size(), 1u);
}

// A pane whose writes of client text wait until the test lets them go (the gate), or take a
// fixed time each: a terminal or a reader that does not keep up.
class SlowPane final : public IOutputTarget {
public:
    // Registers itself as the output target, which is why the tests using it need no other pane. A
    // delay of zero, the default, leaves the gate as the only brake.
    explicit SlowPane(std::chrono::milliseconds perBlock = {}) : perBlock_(perBlock) {
        OutputServices::Attach(this);
    }
    ~SlowPane() override { OutputServices::Attach(nullptr); }
    // Only sets the flag; a block already past the gate is not held back. Call it before Start to
    // catch the first block.
    void Close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    void Open() {
        {
            std::lock_guard lock(mutex_);
            closed_ = false;
        }
        changed_.notify_all();
    }
    // Returns true once a block of client text is stuck at the gate and false after the time
    // limit. The flag is refreshed only when a block arrives, so this tells something only between
    // Close and Open.
    bool WaitUntilBlocked() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kLong, [&] { return blocked_; });
    }
    std::string Raw() const {
        std::lock_guard lock(mutex_);
        return raw_;
    }
    bool HasPane() const override { return true; }
    // Text sent through this call skips the gate and the delay, so it is recorded even while the
    // gate is closed.
    void PaneOutputString(const std::string& text) override { Add(text); }
    // Sleeps before taking the mutex, so Raw, Open and Close stay usable during the delay. It then
    // publishes whether it is about to block and waits; the wait releases the mutex, without which
    // Open could not set the flag that lets it go on.
    void PaneOutputLines(std::string_view lines) override {
        std::this_thread::sleep_for(perBlock_);
        std::unique_lock lock(mutex_);
        blocked_ = closed_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !closed_; });
        raw_.append(lines);
    }
    void SetStatusBarText(const std::string&) override {}
    bool ExecuteCommand(const std::string&, const std::string&) override { return true; }

private:
    void Add(std::string_view text) {
        std::lock_guard lock(mutex_);
        raw_.append(text);
    }
    const std::chrono::milliseconds perBlock_;
    mutable std::mutex mutex_;
    // Serves both directions: the test waits for blocked_ and the writer waits for the gate. Since
    // the two wait for different conditions, notify_all is needed; notify_one could wake the wrong
    // one.
    std::condition_variable changed_;
    bool closed_ = false;
    bool blocked_ = false;
    std::string raw_;
};

// True when every child of the test has ended (a zombie not reaped yet counts as ended).
bool ChildrenEnded() {
    const auto children = test::ChildProcesses();
    return std::none_of(children.begin(), children.end(), test::ProcessRunning);
}

// Has no pane or runner of its own. Its tests create the SlowPane first and the runner second, so
// the runner is destroyed while its pane still exists.
class SlowPaneRunnerTest : public ::testing::Test {
protected:
    test::TempDir work;
    IntegrationRecorder integration;
};

TEST_F(SlowPaneRunnerTest, StopActsWhileThePaneTakesNoText) {
    SlowPane pane;
    CCvsGlue glue;
    glue.SetRunPause(std::chrono::milliseconds(1));
    // Closed before the start, so the very first block of client text gets stuck and nothing slips
    // through.
    pane.Close();
    // Far more text than a pipe can hold, so the client cannot finish by itself and must still be
    // there when Stop is called.
    glue.AddEntry(ChildCommand({"--lines", "100000000"}), work.path());
    ASSERT_EQ(glue.Start(false, 0, false, false, false), 1);
    ASSERT_TRUE(pane.WaitUntilBlocked());
    const auto before = std::chrono::steady_clock::now();
    // Written by the stopping thread and read by the polling loop, hence atomic. Stop runs on its
    // own thread so that the test can open the gate even if Stop hangs.
    std::atomic<bool> stopReturned{false};
    std::thread stopper([&] {
        glue.Stop();
        stopReturned = true;
    });
    // Stop ends the client and returns within its bound though no text goes out meanwhile.
    bool stoppedInTime = false;
    // Polls for at most about 500 times 10 ms, five seconds. Both conditions must hold at once:
    // Stop has returned and no child is running any more.
    for (int i = 0; i < 500 && !stoppedInTime; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        stoppedInTime = stopReturned && ChildrenEnded();
    }
    const auto took = std::chrono::steady_clock::now() - before;
    // The gate opens and the thread is joined before any ASSERT. An early return would otherwise
    // destroy a joinable thread, which ends the whole test program, and a stuck writer could keep
    // the runner from finishing.
    pane.Open();
    stopper.join();
    ASSERT_TRUE(glue.WaitUntilIdle(kLong));
    EXPECT_TRUE(stoppedInTime) << "the client still runs";
    EXPECT_LT(took, std::chrono::seconds(4));
    EXPECT_NE(pane.Raw().find("***** CVS process killed! ["), std::string::npos);
}

TEST_F(SlowPaneRunnerTest, EveryLineReachesAPaneThatTakesItsTime) {
    // 20,000 lines arrive in a few dozen blocks; at 0.2 s a block the client has long
    // ended while more than the drain limit's worth of text still waits in its pipe.
    SlowPane pane(std::chrono::milliseconds(200));
    CCvsGlue glue;
    glue.SetRunPause(std::chrono::milliseconds(1));
    glue.AddEntry(ChildCommand({"--lines", "20000"}), work.path());
    ASSERT_EQ(glue.Start(false, 0, false, false, false), 1);
    ASSERT_TRUE(glue.WaitUntilIdle(kLong));
    const std::string raw = pane.Raw();
    EXPECT_NE(raw.find("\nline 1\n"), std::string::npos);
    EXPECT_NE(raw.find("\nline 20000\n"), std::string::npos);
    int lines = 0;
    // Each line is found by the line end before it. Searching on from at + 1 passes the match just
    // counted, so the total shows lines lost or doubled in the middle as well.
    for (std::size_t at = raw.find("\nline "); at != std::string::npos;
         at = raw.find("\nline ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 20000);
}

// A line far longer than the runner holds back reaches the pane whole, in stretches that
// add no line end of their own; the exit line still starts a line of its own.
TEST_F(RunnerTest, OutputWithoutLineEndsReachesThePaneAsOneLine) {
    // Two and a half times the limit forces at least two early hand-overs and leaves a remainder
    // for the end of the run.
    constexpr std::size_t kMax = CCvsGlue::kMaxUnfinishedLine;
    RunAll({ChildCommand({"--unended", std::to_string(2 * kMax + kMax / 2)})});
    const std::string raw = pane.Raw();
    // A run of 64 letters tells the client's text from a single y that the header may contain, for
    // instance in a folder name.
    const std::string run(64, 'y');
    const std::size_t start = raw.find(run);
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = raw.find_first_not_of('y', start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(end - start, 2 * kMax + kMax / 2);
    EXPECT_EQ(raw[end], '\n');
    // No second run of letters after the first: the text was neither broken by a line end nor
    // written again.
    EXPECT_EQ(raw.find(run, end), std::string::npos);
    EXPECT_EQ(LinesMatching(ExitLinePattern(0)).size(), 1u);
}

// With nothing running both calls answer false, and they leave no stop request behind that would
// cancel the next queue.
TEST_F(RunnerTest, KillCurrentWithNothingRunningReturnsFalse) {
    EXPECT_FALSE(glue.KillCurrent());
    EXPECT_FALSE(glue.Stop());
    RunAll({ChildCommand({"--line", "after a stop"})});
    EXPECT_TRUE(pane.HasLine("after a stop"));
}

// The parameter is the messages argument of Start. The other tests of this fixture use 0, the
// level that writes the exit line.
class RunnerMessagesTest : public RunnerTest, public ::testing::WithParamInterface<int> {};

TEST_P(RunnerMessagesTest, QuieterLevelsDropTheExitLineButStillNotify) {
    // A failing run with soft warnings would blink the status bar at level 0, so the empty status
    // below comes from the level and not from a quiet kind of run.
    RunAll({ChildCommand({"--line", "output", "--exit", "1"})}, GetParam(), true);
    EXPECT_TRUE(pane.HasLine("output"));
    EXPECT_EQ(LinesMatching(".*\\*\\*\\*\\*\\*.*").size(), 0u);
    EXPECT_TRUE(pane.Status().empty());
    EXPECT_THAT(integration.Operations(), ElementsAre("FlashMargin ff 500", "ForceTabUpdate"));
}

INSTANTIATE_TEST_SUITE_P(Levels, RunnerMessagesTest, ::testing::Values(1, 2),
                         orvix::test::NameFromValue);

// Blinking means five writes, text and empty in turn, beginning and ending with the text so that
// it stays visible.
TEST_F(RunnerTest, FailedRunBlinksTheStatusBarWithSoftWarnings) {
    RunAll({ChildCommand({"--exit", "1"})}, 0, true);
    const auto exitLines = LinesMatching(ExitLinePattern(1));
    ASSERT_EQ(exitLines.size(), 1u);
    const std::string& text = exitLines[0];
    EXPECT_THAT(pane.Status(), ElementsAre(text, "", text, "", text));
    EXPECT_THAT(integration.Operations(), ElementsAre("FlashMargin ff 500", "ForceTabUpdate"));
}

TEST_F(RunnerTest, FailedRunWithoutSoftWarningsSetsTheStatusOnce) {
    RunAll({ChildCommand({"--exit", "1"})}, 0, false);
    EXPECT_EQ(pane.Status().size(), 1u);
}

// The pieces break inside "half" and inside the second line, and the sleeps spread them over
// several reads. The carriage return before the line end must not show up in the pane. Client text
// starts at index 2, after the blank line and the header.
TEST_F(RunnerTest, LineSplitAcrossReadsComesOutAsOneLine) {
    RunAll({ChildCommand({"--write", "first ha", "--sleep", "200", "--write", "lf\\nsecond",
                          "--sleep", "200", "--write", " line\\r\\nunfinished tail"})});
    const auto lines = pane.Lines();
    ASSERT_GE(lines.size(), 5u);
    // Header, two lines, the tail written just before the exit line.
    EXPECT_EQ(lines[2], "first half");
    EXPECT_EQ(lines[3], "second line");
    EXPECT_EQ(lines[4], "unfinished tail");
    EXPECT_EQ(lines[5], "");
    EXPECT_THAT(lines[6], MatchesRegex(ExitLinePattern(0)));
}

// The three blank lines after "a" shrink to one. The blank line after "b" doubles as the one that
// precedes the exit line, which makes seven lines in all: blank, header, a, blank, b, blank, exit.
TEST_F(RunnerTest, BlankLinesFromTheClientNeverPileUp) {
    RunAll({ChildCommand({"--write", "a\\n\\n\\n\\nb\\n\\n"})});
    const auto lines = pane.Lines();
    ASSERT_EQ(lines.size(), 7u) << pane.Raw();
    EXPECT_EQ(lines[2], "a");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "b");
    EXPECT_EQ(lines[5], "");
}

// The runner takes the "> name" part off the command itself and applies it to standard output
// alone, so standard error still goes to the pane. Quotes allow blanks in the file name, and a
// relative name is taken from the entry's folder.
TEST_F(RunnerTest, RedirectionSendsStandardOutputToAFileInTheRunsFolder) {
    RunAll(
        {ChildCommand({"--line", "into the file", "--write-err", "to the pane\\n"}) + " > out.txt",
         ChildCommand({"--line", "second run"}) + " > \"with blank.txt\""});
    EXPECT_EQ(test::ReadFile(work / "out.txt"), "into the file\n");
    EXPECT_EQ(test::ReadFile(work / "with blank.txt"), "second run\n");
    EXPECT_TRUE(pane.HasLine("Orvix: Sending output to file: \"out.txt\""));
    EXPECT_TRUE(pane.HasLine("Orvix: Sending output to file: \"with blank.txt\""));
    EXPECT_TRUE(pane.HasLine("to the pane"));
    EXPECT_FALSE(pane.HasLine("into the file"));
    // The header shows the command without its redirection.
    EXPECT_EQ(LinesMatching(".*> out.txt.*").size(), 0u);
    // A second run with the same file rewrites it.
    RunAll({ChildCommand({"--line", "rewritten"}) + " > out.txt"});
    EXPECT_EQ(test::ReadFile(work / "out.txt"), "rewritten\n");
}

TEST_F(RunnerTest, RedirectionToAFileThatCannotBeOpenedLosesOnlyStandardOutput) {
    RunAll({ChildCommand({"--line", "lost", "--write-err", "kept\\n"}) + " > no/such/dir/out.txt"});
    EXPECT_FALSE(pane.HasLine("lost"));
    EXPECT_TRUE(pane.HasLine("kept"));
    EXPECT_EQ(LinesMatching(ExitLinePattern(0)).size(), 1u);
}

// An output file that does not take the text (a full disk) fails the run and says why;
// one that cannot be opened too. The exit line keeps the client's code.
TEST_F(RunnerTest, AnOutputFileThatLosesTextFailsTheRunSayingWhy) {
    // The second reason stops after "in: " because the path that follows is left open. The
    // comparison below therefore tests for a beginning, not for equality.
    const struct {
        const char* target;
        const char* reason;
    } cases[] = {{"/dev/full", "Error[28]: No space left on device, in: /dev/full"},
                 {"no/such/dir/out.txt", "Error[2]: No such file or directory, in: "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        pane.Clear();
        RunAll({ChildCommand({"--line", "lost"}) + " > " + c.target});
        EXPECT_EQ(LinesMatching(ExitLinePattern(0)).size(), 1u);
        // The two codes part here: the exit line shows the client's 0, while LastExitCode reports
        // 1 because the output was lost.
        EXPECT_EQ(glue.LastExitCode(), 1);
        bool said = false;
        // Calling rfind with position 0 can match only at the start of the line, so it works as a
        // starts-with test.
        for (const auto& line : pane.Lines())
            said = said || line.rfind(std::string("Orvix: The output file could not be written: ") +
                                          c.reason,
                                      0) == 0;
        EXPECT_TRUE(said);
        // The next run with a good file succeeds again.
        RunAll({ChildCommand({"--line", "kept"}) + " > out.txt"});
        EXPECT_EQ(glue.LastExitCode(), 0);
    }
}

// A leading "*" makes the runner start the program and go on without reading its output or waiting
// for it. The entry still counts in the queue, as "(1/2)" shows.
TEST_F(RunnerTest, MarkedLineStartsDetachedWithoutExitLine) {
    RunAll({"*" + ChildCommand({"--sleep", "100", "--write-file", "marker.txt", "detached"}),
            ChildCommand({"--line", "next entry"})});
    EXPECT_TRUE(pane.HasLine("next entry"));
    // Only the second entry has an exit line.
    EXPECT_EQ(LinesMatching(".*\\*\\*\\*\\*\\*.*").size(), 1u);
    EXPECT_EQ(pane.CountLinesStartingWith("Orvix: (1/2) "), 1);
    // The detached child may outlive the queue, so the test polls for its file. It compares the
    // content and not the mere existence, since the file can exist before its text is written.
    const auto deadline = std::chrono::steady_clock::now() + kLong;
    while (test::ReadFile(work / "marker.txt") != "detached" &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(test::ReadFile(work / "marker.txt"), "detached");
}

// A marked entry has no exit line even when it fails to start; its only trace is the message, and
// the single starred line belongs to the second entry.
TEST_F(RunnerTest, AMarkedProgramThatCannotStartIsSaidSoAndTheQueueGoesOn) {
    RunAll({"*orvix-no-such-diff a.c b.c", ChildCommand({"--line", "next entry"})});
    EXPECT_TRUE(pane.HasLine("Orvix: cannot start orvix-no-such-diff: no such program"))
        << pane.Raw();
    EXPECT_TRUE(pane.HasLine("next entry"));
    EXPECT_EQ(LinesMatching(".*\\*\\*\\*\\*\\*.*").size(), 1u);
}

// Unlike a marked entry, an ordinary one that cannot start is reported like a finished run, with
// the code 127 that shells use for a command not found. The queue does not end there.
TEST_F(RunnerTest, ClientThatCannotStartIsAFailedRunWithCodeOneHundredTwentySeven) {
    RunAll({"orvix-no-such-program update", ChildCommand({"--line", "queue goes on"})});
    EXPECT_TRUE(pane.HasLine("Error[2]: No such file or directory, in: CreateProcess"));
    EXPECT_EQ(LinesMatching(ExitLinePattern(127)).size(), 1u);
    EXPECT_EQ(LinesMatching(ExitLinePattern(0)).size(), 1u);
    EXPECT_TRUE(pane.HasLine("queue goes on"));
    // The status bar names the code and why.
    EXPECT_THAT(
        pane.Status(),
        ::testing::Contains(
            "CVS exited with code 127: Error[2]: No such file or directory, in: CreateProcess"));
}

// The entry names a folder other than the fixture's, so the test would notice a child that merely
// inherited a common folder.
TEST_F(RunnerTest, ClientRunsInTheEntrysFolder) {
    test::TempDir other;
    glue.AddEntry(ChildCommand({"--print-cwd"}), other.path());
    ASSERT_EQ(glue.Start(false, 0, false, false, false), 1);
    ASSERT_TRUE(glue.WaitUntilIdle(kLong));
    EXPECT_TRUE(pane.HasLine("cwd=" + other.path()));
}

// Only the text after the last line end counts: from "cvs server: something", a blank line and
// "Really? (y/n) " the last part remains, with its trailing blank. With no run the result is
// empty.
TEST_F(RunnerTest, QuestionTextIsTheUnfinishedLineAlone) {
    EXPECT_EQ(glue.GetQuestionText(), "");
    glue.AddEntry(
        ChildCommand({"--write", "cvs server: something\\n\\nReally? (y/n) ", "--sleep", "600000"}),
        work.path());
    ASSERT_EQ(glue.Start(false, 0, false, false, false), 1);
    ASSERT_TRUE(pane.WaitForLineStartingWith("cvs server: something"));
    const auto deadline = std::chrono::steady_clock::now() + kLong;
    // The question has no line end and so does not appear in the pane yet; the runner has to be
    // asked until the text has been read.
    while (glue.GetQuestionText() != "Really? (y/n) " &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(glue.GetQuestionText(), "Really? (y/n) ");
    EXPECT_TRUE(glue.KillCurrent());
    ASSERT_TRUE(glue.WaitUntilIdle(kLong));
    // The unfinished question is written before the killed line, once.
    EXPECT_EQ(pane.CountLinesStartingWith("Really? (y/n)"), 1);
    EXPECT_EQ(LinesMatching(KilledLinePattern()).size(), 1u);
    EXPECT_EQ(LinesMatching(".*CVS exited.*").size(), 0u);
}

// An unset name and an empty name both give nullopt, which keeps "not set" apart from a variable
// that is set to an empty text.
TEST_F(RunnerTest, EnvironmentRequestsAreAnswered) {
    platform::ChildEnvironment::Instance().Set("ORVIX_RUNNER_TEST", "value");
    EXPECT_EQ(glue.getEnv("ORVIX_RUNNER_TEST", nullptr), "value");
    EXPECT_EQ(glue.getEnv("ORVIX_RUNNER_UNSET", nullptr), std::nullopt);
    EXPECT_EQ(glue.getEnv("", nullptr), std::nullopt);
    EXPECT_TRUE(glue.getEnv("HOME", nullptr).has_value());
    // The environment is a shared instance, so the variable would otherwise stay for the tests
    // that follow.
    platform::ChildEnvironment::Instance().Unset("ORVIX_RUNNER_TEST");
}

// Calls the callbacks directly, without a run. The unfinished "question? " is written first,
// without its trailing blank, then a blank line and the exit line; the second report of the same
// exit adds nothing.
TEST_F(RunnerTest, ExitReportedByTheProtocolLayerIsWrittenOnce) {
    glue.consoleOut("question? ", 10, nullptr);
    glue.onExit(3, nullptr);
    glue.onExit(3, nullptr);
    EXPECT_THAT(pane.Lines(), ElementsAre("question?", "", ::testing::_));
    EXPECT_THAT(pane.Lines()[2], MatchesRegex(ExitLinePattern(3)));
}

// The first argument of Start selects protocol mode. Both entries are announced and the queue
// comes to its end, but the child's text does not get through.
TEST_F(RunnerTest, ProtocolModeWithoutTheLayerWritesOnlyTheHeader) {
    glue.AddEntry(ChildCommand({"--line", "never"}), work.path());
    glue.AddEntry(ChildCommand({"--line", "never either"}), work.path());
    ASSERT_EQ(glue.Start(true, 0, false, false, false), 2);
    ASSERT_TRUE(glue.WaitUntilIdle(kLong));
    EXPECT_EQ(pane.CountLinesStartingWith("Orvix: ("), 2);
    EXPECT_FALSE(pane.HasLine("never"));
}

// Even with no output target the client runs and its exit code 5 still leads to the ff flash, so
// the notification does not depend on the pane.
TEST_F(RunnerTest, WithoutAnIdeConnectionNothingIsWrittenButTheEndIsNotified) {
    OutputServices::Attach(nullptr);
    RunAll({ChildCommand({"--line", "unseen", "--exit", "5"})});
    EXPECT_TRUE(pane.Lines().empty());
    EXPECT_TRUE(pane.Status().empty());
    EXPECT_THAT(integration.Operations(), ElementsAre("FlashMargin ff 500", "ForceTabUpdate"));
    OutputServices::Attach(&pane);
}

TEST_F(RunnerTest, DestroyingTheRunnerStopsTheQueue) {
    {
        // A second runner in an inner scope, so that its destructor runs before the checks. The
        // first child sleeps for ten minutes, so the destructor has to kill it and must not start
        // the entry behind it.
        CCvsGlue local;
        local.AddEntry(ChildCommand({"--line", "long one", "--sleep", "600000"}), work.path());
        local.AddEntry(ChildCommand({"--line", "never runs"}), work.path());
        ASSERT_EQ(local.Start(false, 0, false, false, false), 2);
        ASSERT_TRUE(pane.WaitForLineStartingWith("long one"));
    }
    EXPECT_FALSE(pane.HasLine("never runs"));
    EXPECT_TRUE(test::ChildProcesses().empty());
}

TEST_F(RunnerTest, TheChunksOfOneReadReachThePaneTogetherAsSingleChunksWould) {
    // Lines split across chunk ends, a blank run and trailing blanks across a boundary.
    const std::string_view chunks[] = {"first li", "ne\nsecond  ", "\n\n\n\nthird\nfour", "th\r\n",
                                       "fifth"};
    // "second  " loses its trailing blanks although its line end comes only in the next chunk, and
    // the four line ends there leave a single blank line. "fifth" has no line end, so it is held
    // back.
    glue.consoleChunks(chunks, false, nullptr);
    EXPECT_EQ(pane.Raw(), "first line\nsecond\n\nthird\nfourth\n");
    // All finished lines of the five chunks go out in one call, not in one call per chunk or per
    // line.
    EXPECT_EQ(pane.PaneCalls(), 1);
    // The unfinished line stays for the next read.
    glue.consoleOut("\n", 1, nullptr);
    EXPECT_EQ(pane.Lines().back(), "fifth");
}

// Each call hands over two complete lines, so nothing unfinished remains between calls and the
// threads' texts cannot mix as long as a call is handled as a whole. Reading the question text in
// between adds a concurrent reader.
TEST_F(RunnerTest, ConsoleTextFromSeveralThreadsIsAssembledUnderTheLineLock) {
    constexpr int kThreads = 4;
    constexpr int kLines = 2000;
    std::vector<std::thread> readers;
    for (int t = 0; t < kThreads; ++t) {
        readers.emplace_back([this, t] {
            const std::string line = "reader " + std::to_string(t) + " says hello\n";
            for (int i = 0; i < kLines; ++i) {
                // Every line arrives in two pieces; the lock keeps each call whole.
                const std::string text = line + line;
                // Odd threads write to standard output and even ones to standard error, so both
                // paths compete.
                if (t % 2)
                    glue.consoleOut(text.c_str(), text.size(), nullptr);
                else
                    glue.consoleErr(text.c_str(), text.size(), nullptr);
                (void)glue.GetQuestionText();
            }
        });
    }
    for (auto& r : readers)
        r.join();
    const auto lines = pane.Lines();
    // 4 threads times 2000 calls times 2 lines make 16000; a smaller number would mean lost or
    // merged lines.
    EXPECT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines * 2));
    for (const auto& line : lines)
        EXPECT_THAT(line, MatchesRegex("reader [0-9] says hello"));
}

TEST_F(RunnerTest, TwoHundredRunsLeaveNoDescriptorAndNoChild) {
    glue.SetRunPause(std::chrono::milliseconds(0));
    // Warm up once, so that lazily opened descriptors exist before counting.
    RunAll({ChildCommand({"--line", "warm"})});
    const auto before = test::OpenDescriptors();
    for (int round = 0; round < 20; ++round) {
        std::vector<std::string> lines;
        // Every round mixes the exit codes 0, 1 and 2 and sends one run's output to a file, so
        // failed runs and the output file are covered by the descriptor count too.
        for (int i = 0; i < 10; ++i)
            lines.push_back(ChildCommand({"--line", "run", "--write-err", "err\\n", "--exit",
                                          std::to_string(i % 3)}) +
                            (i == 5 ? " > out.txt" : ""));
        RunAll(lines);
    }
    EXPECT_EQ(test::OpenDescriptors(), before);
    EXPECT_TRUE(test::ChildProcesses().empty());
    // 20 rounds of 10 runs plus the warm-up give 201 exit lines.
    EXPECT_EQ(LinesMatching(".*\\*\\*\\*\\*\\*.*").size(), 201u);
}

} // namespace
} // namespace orvix
