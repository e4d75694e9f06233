/*
 * Runs small child programs through CCvsRedirect and checks the text its callbacks get, the exit
 * code it reports and the descriptors and processes left over. Most tests call StartAndWait, which
 * blocks until the run is over, and then read a Collector. Tests that act on a living child put
 * StartAndWait on a Background thread, wait for the process handle, then kill the child or write
 * to it. The last tests work on the pipe maker and its handles directly, without a child.
 */
#include "engine/cvs_redirect.h"

#include "engine/child_command.h"
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <mutex>
#include <thread>

namespace orvix {
namespace {

using test::ChildCommand;
using ::testing::HasSubstr;

// Collects what a redirector delivers.
class Collector final : public ConsoleCallbacks {
public:
    // Both streams report here, and a test may read the text while the run is still going on
    // another thread, so each access takes the lock.
    int consoleOut(const char* text, std::size_t length, CvsProcess*) override {
        std::lock_guard lock(mutex_);
        out_.append(text, length);
        // One maximum serves both streams, so a single check bounds the size of the pieces on
        // either of them.
        largest_ = std::max(largest_, length);
        return static_cast<int>(length);
    }
    int consoleErr(const char* text, std::size_t length, CvsProcess*) override {
        std::lock_guard lock(mutex_);
        err_.append(text, length);
        largest_ = std::max(largest_, length);
        return static_cast<int>(length);
    }
    std::optional<std::string> getEnv(const std::string&, CvsProcess*) override { return {}; }
    int onExit(int, CvsProcess*) override { return 0; }

    std::string Out() const {
        std::lock_guard lock(mutex_);
        return out_;
    }
    std::string Err() const {
        std::lock_guard lock(mutex_);
        return err_;
    }
    std::size_t Largest() const {
        std::lock_guard lock(mutex_);
        return largest_;
    }

private:
    mutable std::mutex mutex_;
    std::string out_;
    std::string err_;
    std::size_t largest_ = 0;
};

// Runs StartAndWait on a thread of its own, as the runner's worker does.
class Background {
public:
    // Keeps a reference to the redirector, so declare the redirector first. The constructor
    // returns before the child exists; call WaitUntilStarted before touching the child.
    explicit Background(CRedirect& redirect) : thread_([&redirect] { redirect.StartAndWait(); }) {}
    // Blocks until the run ends. A test must therefore have ended the child, or made sure that it
    // ends, before this object leaves its scope.
    ~Background() { thread_.join(); }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

private:
    std::thread thread_;
};

// Waits (generously) until the child has been started.
void WaitUntilStarted(const CRedirect& redirect) {
    // The limit turns a child that does not start into a failed test instead of an endless loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (redirect.GetProcessHandle() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
    ASSERT_NE(redirect.GetProcessHandle(), 0);
}

// Holds copies, so the results outlive the collector and redirector that RunChild creates.
struct Outcome {
    std::string out;
    std::string err;
    std::uint32_t code;
};

// Runs one child to its end with pipes and without a terminal. A null directory names no start
// folder. The collector is declared before the redirector because the redirector holds a pointer
// to it.
Outcome RunChild(std::initializer_list<std::string> flags, const std::string* directory = nullptr) {
    Collector collector;
    CCvsRedirect redirect(&collector, ChildCommand(flags), false, directory, false);
    redirect.StartAndWait();
    EXPECT_FALSE(redirect.IsRunning());
    return {collector.Out(), collector.Err(), redirect.GetExitCode()};
}

TEST(RedirectTest, DeliversStandardOutputAndTheExitCode) {
    Outcome r = RunChild({"--line", "hello", "--write", "partial", "--exit", "3"});
    // "--line" adds a line end and "--write" does not, so this also checks that an unfinished last
    // line is delivered.
    EXPECT_EQ(r.out, "hello\npartial");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.code, 3u);
}

TEST(RedirectTest, ChildThatWritesOnlyToStandardErrorEndsTheRun) {
    Outcome r = RunChild({"--err-lines", "3", "--write-err", "tail"});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "line 1\nline 2\nline 3\ntail");
    EXPECT_EQ(r.code, 0u);
}

TEST(RedirectTest, EverythingStillInThePipesWhenTheChildExitsIsDelivered) {
    // 60000 bytes on each stream fit into the pipes, so the child exits before we read.
    Collector collector;
    CCvsRedirect redirect(&collector, ChildCommand({"--bytes", "60000", "--err-bytes", "60000"}),
                          false, nullptr, false);
    redirect.StartAndWait();
    EXPECT_EQ(collector.Out().size(), 60000u);
    EXPECT_EQ(collector.Err().size(), 60000u);
    // No callback gets more than 8191 bytes at a time, so each stream of 60000 bytes takes at
    // least 8 calls.
    EXPECT_LE(collector.Largest(), 8191u);
    const std::string out = collector.Out();
    // The child ends each 100 bytes with a newline: 60000 / 100 = 600.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 600);
}

TEST(RedirectTest, LargeOutputArrivesWholeAndInOrder) {
    // The lines add up to about 2.3 million bytes, far more than a pipe holds. The child would
    // block on its writes unless the output is read while it runs.
    Outcome r = RunChild({"--lines", "200000"});
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 200000);
    EXPECT_TRUE(r.out.starts_with("line 1\nline 2\n"));
    EXPECT_TRUE(r.out.ends_with("line 199999\nline 200000\n"));
}

// One way for a start to fail. The strings are owned here because some of them are built at run
// time.
struct StartFailure {
    const char* name;
    std::string commandLine;
    std::string directory;
    std::uint32_t exitCode; // what a shell would report
};

// A file that exists but has no execute permission.
std::string NotExecutableFile() {
    // The path is handed out as a test parameter and used later, so the folder has to outlive this
    // call; being static, it lasts until the program ends.
    static test::TempDir dir;
    const std::string path = dir / "not-executable";
    // Later calls find the file and leave it alone. Its text is a valid script, so the missing
    // permission is what stops the start.
    if (!test::FileExists(path))
        test::WriteFile(path, "#!/bin/sh\necho never\n");
    return path;
}

class RedirectStartFailureTest : public ::testing::TestWithParam<StartFailure> {};

TEST_P(RedirectStartFailureTest, ReportsOneCreateProcessErrorAndAFailingExitCode) {
    Collector collector;
    const std::string directory = GetParam().directory;
    CCvsRedirect redirect(&collector, GetParam().commandLine, false, &directory, false);
    // Taken after the redirector is built, so the comparison at the end covers exactly what
    // StartAndWait opens and must close again on failure.
    const auto before = test::OpenDescriptors();
    redirect.StartAndWait();
    // The expression has to match the whole text, so nothing may stand before the first "Error["
    // or after the last line end.
    EXPECT_THAT(collector.Err(),
                ::testing::MatchesRegex("Error\\[[0-9]+\\]: .*, in: CreateProcess\n"));
    EXPECT_EQ(collector.Out(), "");
    EXPECT_EQ(redirect.GetExitCode(), GetParam().exitCode);
    EXPECT_FALSE(redirect.IsRunning());
    EXPECT_EQ(test::OpenDescriptors(), before);
}

// The code is 127 when no program is found, which includes an empty line, and 126 when the program
// is there but cannot be started with this file mode, folder or argument. An empty folder string
// does not count as a missing folder: the rows that use it get the code of their program. The last
// row's folder has PATH_MAX + 11 characters, counting the slash.
INSTANTIATE_TEST_SUITE_P(
    Cases, RedirectStartFailureTest,
    ::testing::Values(StartFailure{"MissingProgram", "orvix-no-such-program --version", "", 127},
                      StartFailure{"MissingProgramWithPath", "/nonexistent/orvix/cvs", "", 127},
                      StartFailure{"EmptyLine", "", "", 127},
                      StartFailure{"NotExecutable", NotExecutableFile(), "", 126},
                      StartFailure{"MissingFolder", ChildCommand({"--line", "x"}),
                                   "/nonexistent/orvix/folder", 126},
                      // One argument beyond the kernel's limit for a single argument (128 KiB).
                      StartFailure{"ArgumentListTooLong",
                                   ChildCommand({"--line", std::string(200000, 'x')}), "", 126},
                      StartFailure{"FolderBeyondPathMax", ChildCommand({"--line", "x"}),
                                   "/" + std::string(PATH_MAX + 10, 'd'), 126}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(RedirectTest, MissingProgramErrorNamesTheSystemReason) {
    Collector collector;
    CCvsRedirect redirect(&collector, "orvix-no-such-program", false, nullptr, false);
    redirect.StartAndWait();
    // The number in brackets is the system's errno value, here ENOENT, followed by its text.
    EXPECT_EQ(collector.Err(), "Error[2]: No such file or directory, in: CreateProcess\n");
    EXPECT_EQ(redirect.GetExitCode(), 127u);
}

TEST(RedirectTest, ArgumentListTooLongIsReportedWithTheSystemReason) {
    Collector collector;
    // 200000 characters exceed the 131072 bytes allowed for one argument, so the start fails with
    // E2BIG, which is 7.
    CCvsRedirect redirect(&collector, ChildCommand({"--line", std::string(200000, 'x')}), false,
                          nullptr, false);
    redirect.StartAndWait();
    EXPECT_EQ(collector.Err(), "Error[7]: Argument list too long, in: CreateProcess\n");
}

TEST(RedirectTest, ChildStartsInTheStartFolderWithItsArguments) {
    test::TempDir dir;
    const std::string folder = dir.path();
    // The program is argv[0] and the two flags are argv[1] and argv[2], so the texts to check
    // begin at argv[3]. The space and the quote must survive being joined into one line and split
    // again.
    Outcome r = RunChild({"--print-cwd", "--print-argv", "two words", "q\"uote"}, &folder);
    EXPECT_THAT(r.out, HasSubstr("cwd=" + folder + "\n"));
    EXPECT_THAT(r.out, HasSubstr("argv[3]=two words\n"));
    EXPECT_THAT(r.out, HasSubstr("argv[4]=q\"uote\n"));
}

TEST(RedirectTest, DeathBySignalReportsOneHundredTwentyEightPlusTheSignal) {
    EXPECT_EQ(RunChild({"--die", std::to_string(SIGUSR1)}).code, 128u + SIGUSR1);
    // SIGKILL is 9, so the expected code is 137. Nobody called Kill here; compare the killed run
    // below, which reports 0.
    EXPECT_EQ(RunChild({"--die", std::to_string(SIGKILL)}).code, 128u + SIGKILL);
}

TEST(RedirectTest, ChildReadingStandardInputWaitsUntilKilled) {
    Collector collector;
    CCvsRedirect redirect(&collector, ChildCommand({"--line", "waiting", "--read-stdin"}), false,
                          nullptr, false);
    {
        // The inner scope joins the run at its closing brace, so the checks after it see the final
        // state.
        Background run(redirect);
        WaitUntilStarted(redirect);
        EXPECT_TRUE(redirect.IsRunning());
        EXPECT_EQ(redirect.KillChild(), CRedirect::KillResult::Stopped);
    }
    EXPECT_TRUE(redirect.WasKilled());
    EXPECT_FALSE(redirect.IsRunning());
    // A child ended through KillChild reports 0 and not 128 plus the signal. WasKilled is what
    // tells such a run from a successful one.
    EXPECT_EQ(redirect.GetExitCode(), 0u);
    // Nothing was written to its input: it never reached its end of file.
    EXPECT_THAT(collector.Out(), ::testing::Not(HasSubstr("stdin:")));
}

TEST(RedirectTest, ChildIgnoringTerminationIsForcedToEnd) {
    Collector collector;
    CCvsRedirect redirect(&collector,
                          ChildCommand({"--ignore-term", "--line", "ready", "--sleep", "600000"}),
                          false, nullptr, false);
    Background run(redirect);
    WaitUntilStarted(redirect);
    // Wait until the child has set up its signal handling.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // A process handle alone is not enough: a child stopped before it ignores the signal would not
    // test the forced end. "ready" is printed after that flag has been handled.
    while (collector.Out().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(redirect.Kill());
    // Checked while the run's thread has not been joined yet: once Kill has returned true, the
    // child must already count as ended.
    EXPECT_FALSE(redirect.IsRunning());
}

TEST(RedirectTest, KillOfAnEndedChildReturnsTrueAndDoesNothing) {
    Collector collector;
    CCvsRedirect redirect(&collector, ChildCommand({"--exit", "4"}), false, nullptr, false);
    redirect.StartAndWait();
    // KillChild tells "nothing to stop" apart from "stopped", while Kill returns true for both. A
    // late kill must change neither the killed mark nor the exit code.
    EXPECT_EQ(redirect.KillChild(), CRedirect::KillResult::NotRunning);
    EXPECT_TRUE(redirect.Kill());
    EXPECT_FALSE(redirect.WasKilled());
    EXPECT_EQ(redirect.GetExitCode(), 4u);
}

TEST(RedirectTest, KillBeforeTheStartKeepsTheChildFromStarting) {
    Collector collector;
    CCvsRedirect redirect(&collector, ChildCommand({"--line", "ran"}), false, nullptr, false);
    // The request is remembered: the later StartAndWait returns without running the child, and the
    // exit code stays 0.
    EXPECT_TRUE(redirect.Kill());
    redirect.StartAndWait();
    EXPECT_EQ(collector.Out(), "");
    EXPECT_EQ(redirect.GetExitCode(), 0u);
}

TEST(RedirectTest, GrandchildHoldingThePipesDoesNotKeepTheRunAlive) {
    Collector collector;
    // The grandchild inherits the write ends of the pipes, so they reach no end of file while it
    // lives. The run has to end with the child itself.
    CCvsRedirect redirect(&collector,
                          ChildCommand({"--grandchild", "120000", "--line", "parent done"}), false,
                          nullptr, false);
    const auto started = std::chrono::steady_clock::now();
    redirect.StartAndWait();
    const auto took = std::chrono::steady_clock::now() - started;
    const std::string out = collector.Out();
    const auto at = out.find("grandchild=");
    // "grandchild=" has 11 characters, so the process number starts at at + 11. Without this
    // check, npos + 11 would wrap round to 10 and the number would be read from unrelated text.
    ASSERT_NE(at, std::string::npos) << out;
    ::kill(std::stoi(out.substr(at + 11)), SIGKILL);
    EXPECT_THAT(out, HasSubstr("parent done\n"));
    EXPECT_LT(took, std::chrono::seconds(60));
}

TEST(RedirectTest, WriteStdInFeedsTheChild) {
    Collector collector;
    CCvsRedirect redirect(&collector, ChildCommand({"--read-bytes", "5"}), false, nullptr, false);
    {
        Background run(redirect);
        WaitUntilStarted(redirect);
        // A length of -1 means the text up to its terminating zero, so 5 bytes are written. The
        // child ends after reading them, which lets the scope close.
        EXPECT_EQ(redirect.WriteStdIn("hello", -1), 5);
    }
    EXPECT_EQ(collector.Out(), "stdin: 5 bytes\n");
    // After the run the pipe is gone.
    EXPECT_EQ(redirect.WriteStdIn("late", 4), -1);
    // A failed write returns -1 and also reports the error through the error callback.
    EXPECT_THAT(collector.Err(), HasSubstr(", in: Write StdIn\n"));
}

TEST(RedirectTest, WithTtyNoPipesAreMadeAndTheReadersSeeNothing) {
    Collector collector;
    CCvsRedirect redirect(&collector, ChildCommand({"--exit", "6"}), false, nullptr, true);
    // The flag that hands over pipe ends must be clear, as the child keeps the terminal's streams.
    // Its exit code is still collected.
    EXPECT_EQ(redirect.GetStartupFlags() & CRedirect::kStartfUseStdHandles, 0);
    EXPECT_EQ(redirect.GetShowWindow(), CRedirect::kShowNormal);
    redirect.StartAndWait();
    EXPECT_EQ(collector.Out(), "");
    EXPECT_EQ(collector.Err(), "");
    EXPECT_EQ(redirect.GetExitCode(), 6u);
}

TEST(RedirectTest, DialUpOnlyChangesTheShowValue) {
    // Neither redirector is started, so the command "x" does not have to exist.
    Collector collector;
    CCvsRedirect dialUp(&collector, "x", true, nullptr, false);
    EXPECT_EQ(dialUp.GetShowWindow(), CRedirect::kShowMinimizedNoActivate);
    EXPECT_EQ(dialUp.GetStartupFlags(), 0x101);
    CCvsRedirect plain(&collector, "x", false, nullptr, false);
    EXPECT_EQ(plain.GetShowWindow(), CRedirect::kShowHidden);
}

// A null callback pointer is allowed; the run still ends normally and keeps its exit code.
TEST(RedirectTest, WithoutCallbacksTheOutputIsDropped) {
    CCvsRedirect redirect(nullptr, ChildCommand({"--line", "dropped", "--exit", "2"}), false,
                          nullptr, false);
    redirect.StartAndWait();
    EXPECT_EQ(redirect.GetExitCode(), 2u);
}

// Exposes the pipe maker and records error texts.
class PipeProbe final : public CRedirect {
public:
    PipeProbe() : CRedirect("", nullptr) {}
    using CRedirect::CreatePipe;
    void OnStdOut(const char*, std::size_t) override {}
    void OnStdErr(const char*, std::size_t) override {}
    void OnError(const std::string& text) override { errors.push_back(text); }
    // Holds the texts passed to OnError, in order of arrival.
    std::vector<std::string> errors;
};

TEST(RedirectTest, CreatePipeWithBothEndsNamedCreatesNothing) {
    PipeProbe probe;
    const auto before = test::OpenDescriptors();
    {
        CRedirect::CSmartHandle a("child stdin", &probe), b("child stdout", &probe),
            target("stdin write", &probe);
        // Exactly one child end may be named; the other end goes to the target. With both named,
        // the call fails before it opens anything and all three handles keep -1.
        EXPECT_FALSE(PipeProbe::CreatePipe(&probe, &a, &b, target));
        EXPECT_EQ(a.Get(), -1);
        EXPECT_EQ(b.Get(), -1);
        EXPECT_EQ(target.Get(), -1);
        EXPECT_EQ(test::OpenDescriptors(), before);
    }
    // Compared after the handles are gone: the refused call is the one error, and destroying a
    // handle that holds -1 adds none.
    EXPECT_EQ(probe.errors, std::vector<std::string>{"Only read or write pipe can be created"});
    CRedirect::CSmartHandle target("stdin write", &probe);
    // Naming neither end is refused too, and without an owner there is simply nobody to tell.
    EXPECT_FALSE(PipeProbe::CreatePipe(nullptr, nullptr, nullptr, target));
}

TEST(RedirectTest, SmartHandleClosesItsDescriptorAndDescribesItself) {
    PipeProbe probe;
    const auto before = test::OpenDescriptors();
    {
        CRedirect::CSmartHandle childEnd("child stdin", &probe), target("stdin write", &probe);
        ASSERT_TRUE(PipeProbe::CreatePipe(&probe, &childEnd, nullptr, target));
        EXPECT_GE(childEnd.Get(), 0);
        EXPECT_GE(target.Get(), 0);
        EXPECT_EQ(target.Describe("CreatePipe"), "CreatePipe (stdin write)");
        // Only this end is closed by hand; the target is closed by its destructor at the end of
        // the scope. The closed handle goes back to -1, so its own destructor has nothing left to
        // close.
        EXPECT_TRUE(childEnd.Close());
        EXPECT_EQ(childEnd.Get(), -1);
    }
    EXPECT_EQ(test::OpenDescriptors(), before);
    EXPECT_TRUE(probe.errors.empty());
}

TEST(RedirectTest, RunsLeaveNoDescriptorAndNoChildBehind) {
    const auto before = test::OpenDescriptors();
    for (int i = 0; i < 20; ++i)
        RunChild({"--line", "x", "--write-err", "y"});
    Collector collector;
    // This redirector is still alive when the descriptors are compared, so a failed run must
    // release them itself and not leave that to its destructor.
    CCvsRedirect failing(&collector, "orvix-no-such-program", false, nullptr, false);
    failing.StartAndWait();
    EXPECT_EQ(test::OpenDescriptors(), before);
    EXPECT_TRUE(test::ChildProcesses().empty());
}

} // namespace
} // namespace orvix
