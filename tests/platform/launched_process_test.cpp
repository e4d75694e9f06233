#include "platform/command_line.h"
#include "platform/launch_process.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sched.h>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace orvix::platform {
namespace {

using namespace std::chrono_literals;

// A program started by a test; ended at the end of the test whatever happened.
std::optional<LaunchedProcess> Launch(const std::string& script, std::string* error = nullptr) {
    return LaunchProcess("sh -c " + QuoteArgument(script), nullptr, kShowMaximized, error);
}

struct Ended {
    std::optional<LaunchedProcess>& program;
    ~Ended() {
        if (program)
            program->Terminate();
    }
};

TEST(LaunchedProcessTest, AProgramThatExitsIsSeenAsEnded) {
    auto program = Launch("exit 3");
    Ended ended{program};
    ASSERT_TRUE(program);
    EXPECT_GT(program->ProcessId(), 0);
    EXPECT_EQ(program->ShowCommand(), kShowMaximized);
    EXPECT_TRUE(program->WaitForExit(30s));
    EXPECT_FALSE(program->IsAlive(0ms));
    // Nothing is left to signal, and nothing of ours to reap.
    EXPECT_FALSE(program->RequestClose());
    EXPECT_FALSE(program->Terminate());
    EXPECT_TRUE(test::ChildProcesses().empty());
}

TEST(LaunchedProcessTest, CloseAsksPolitelyAndTerminateEnds) {
    test::TempDir dir;
    const std::string ready = dir / "ready";
    // One that ignores SIGTERM, and one that does not.
    auto stubborn = Launch("trap '' TERM; : > " + QuoteArgument(ready) + "; while :; do sleep 1; done");
    Ended endStubborn{stubborn};
    auto polite = Launch("sleep 60");
    Ended endPolite{polite};
    ASSERT_TRUE(stubborn);
    ASSERT_TRUE(polite);
    for (int i = 0; i < 3000 && !std::ifstream(ready); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(stubborn->IsAlive(0ms));
    EXPECT_TRUE(stubborn->RequestClose());
    EXPECT_TRUE(stubborn->IsAlive(300ms));
    EXPECT_TRUE(stubborn->Terminate());
    EXPECT_TRUE(stubborn->WaitForExit(30s));

    EXPECT_TRUE(polite->RequestClose());
    EXPECT_TRUE(polite->WaitForExit(30s));
    EXPECT_TRUE(test::ChildProcesses().empty());
}

// Runs in a pid namespace of its own, as its init, so that the next pid can be chosen
// without touching anybody else's processes: starts a program, lets it end, hands its pid
// to a new process and tries to signal the program. The exit code says what happened.
enum ReuseOutcome { kNotSignalled = 0, kSignalled = 1, kNoReuse = 2, kNoStart = 3 };

[[noreturn]] void ReuseInOwnNamespace() {
    auto program = LaunchProcess("true", nullptr, kShowNormal, nullptr);
    if (!program)
        ::_exit(kNoStart);
    const pid_t pid = program->ProcessId();
    (void)program->WaitForExit(30s);
    // As init of the namespace we inherit the ended program: reap it, so its pid is free.
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    std::ofstream next("/proc/sys/kernel/ns_last_pid");
    next << pid - 1;
    next.close();
    const pid_t stranger = next ? ::fork() : -1;
    if (stranger == 0) {
        ::pause();
        ::_exit(0);
    }
    if (stranger != pid)
        ::_exit(kNoReuse);
    const bool signalled = program->RequestClose() || program->Terminate();
    const bool strangerLives = ::waitpid(stranger, nullptr, WNOHANG) == 0;
    ::kill(stranger, SIGKILL);
    ::_exit(signalled || !strangerLives ? kSignalled : kNotSignalled);
}

TEST(LaunchedProcessTest, APidReusedAfterTheEndIsNeverSignalled) {
    const pid_t helper = ::fork();
    ASSERT_GE(helper, 0);
    if (helper == 0) {
        if (::unshare(CLONE_NEWPID) != 0)
            ::_exit(100);
        const pid_t init = ::fork();
        if (init == 0)
            ReuseInOwnNamespace();
        int status = 0;
        while (init > 0 && ::waitpid(init, &status, 0) < 0 && errno == EINTR) {
        }
        ::_exit(init > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : 101);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(helper, &status, 0), helper);
    ASSERT_TRUE(WIFEXITED(status));
    const int outcome = WEXITSTATUS(status);
    if (outcome == 100 || outcome == kNoReuse)
        GTEST_SKIP() << "no pid namespace of our own here, or its next pid cannot be set";
    EXPECT_EQ(outcome, kNotSignalled);
}

TEST(LaunchedProcessTest, AFailedStartNamesTheProgram) {
    test::TempDir dir;
    const std::string missing = dir / "missing";
    struct Case {
        std::string line;
        const std::string* folder;
        std::string expected;
    };
    for (const Case& c : {Case{"orvix-no-such-program --x", nullptr, "orvix-no-such-program"},
                          Case{"true", &missing, "true"}, Case{"   ", nullptr, "empty"}}) {
        std::string error;
        EXPECT_FALSE(LaunchProcess(c.line, c.folder, kShowNormal, &error)) << c.line;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    EXPECT_TRUE(test::ChildProcesses().empty());
}

} // namespace
} // namespace orvix::platform
