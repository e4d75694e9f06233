#include "platform/command_line.h"
#include "platform/launch_process.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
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

TEST(LaunchedProcessTest, APidReusedAfterTheEndIsNeverSignalled) {
    auto program = Launch("exit 0");
    Ended ended{program};
    ASSERT_TRUE(program);
    const pid_t pid = program->ProcessId();
    ASSERT_TRUE(program->WaitForExit(30s));
    // Make the kernel hand the same pid to a process of ours (needs the right to set the
    // next pid; the process must be gone from the table first).
    pid_t reused = -1;
    for (int attempt = 0; attempt < 200 && reused != pid; ++attempt) {
        if (reused > 0) {
            ::kill(reused, SIGKILL);
            ::waitpid(reused, nullptr, 0);
        }
        std::ofstream next("/proc/sys/kernel/ns_last_pid");
        next << pid - 1;
        next.close();
        if (!next)
            break;
        reused = ::fork();
        if (reused == 0) {
            ::pause();
            ::_exit(0);
        }
        if (reused != pid)
            std::this_thread::sleep_for(10ms);
    }
    if (reused != pid) {
        if (reused > 0) {
            ::kill(reused, SIGKILL);
            ::waitpid(reused, nullptr, 0);
        }
        EXPECT_FALSE(program->RequestClose());
        EXPECT_FALSE(program->Terminate());
        GTEST_SKIP() << "the pid could not be handed out again here";
    }
    EXPECT_FALSE(program->RequestClose());
    EXPECT_FALSE(program->Terminate());
    EXPECT_FALSE(program->IsAlive(0ms));
    // The stranger with the old pid lives on.
    int status = 0;
    EXPECT_EQ(::waitpid(reused, &status, WNOHANG), 0);
    ::kill(reused, SIGKILL);
    ::waitpid(reused, &status, 0);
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
