/*
 * Starts a scripted peer program through the cvsgui protocol layer and checks the events, texts
 * and answers that come back. The script is passed as arguments, and the peer works through them
 * in order. A Recorder opens the run, waits for its end and keeps what was reported; answers to
 * prompts have to be queued before the peer asks. The fixture replaces the global prompts for each
 * test and checks afterwards that no run is still counted as live.
 */
#include "engine/cvsgui_process.h"
#include "engine/cvsgui_wire.h"
#include "platform/child_environment.h"
#include "platform/command_line.h"
#include "platform/prompts/scripted_prompts.h"
#include "recorder.h"
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <filesystem>
#include <thread>

using namespace orvix;
using orvix::test::Peer;
using orvix::test::Recorder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Linux keeps one entry per thread of the process in this folder, so counting the entries counts
// the threads.
int ThreadCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

class CvsguiProcessTest : public ::testing::Test {
protected:
    // SetPrompts returns the prompts used so far; they are kept to be put back.
    void SetUp() override { previous_ = platform::SetPrompts(&prompts_); }
    void TearDown() override {
        // The run goes first: it may still call the prompts, and it has to be gone before the live
        // count is checked.
        recorder_.Reset();
        platform::SetPrompts(previous_);
        EXPECT_EQ(cvsgui::LiveCount(), 0u);
    }
    // Runs the peer script to its end.
    void RunPeer(const std::vector<std::string>& script, bool tty = false) {
        // If the start fails, the helper returns here and does not wait for a run that does not
        // exist.
        ASSERT_TRUE(recorder_.Open(Peer(script), tty)) << recorder_.err();
        recorder_.Wait();
    }

    platform::ScriptedPrompts prompts_;
    platform::IPrompts* previous_ = nullptr;
    // Declared after the prompts, so it is destroyed before them.
    Recorder recorder_;
};

TEST_F(CvsguiProcessTest, ConsoleTextThenExitCode) {
    RunPeer({"out", "hello\n", "quit", "3"});
    EXPECT_THAT(recorder_.events(), ElementsAre("out:hello\n", "exit:3"));
}

TEST_F(CvsguiProcessTest, StandardErrorTextAndDirectStreams) {
    RunPeer({"err", "bad\n", "stdout", "plain out\n", "stderr", "plain err\n", "quit", "0"});
    EXPECT_EQ(recorder_.out(), "plain out\n");
    // Protocol error text and the client's own standard error both end up in err(). They travel by
    // separate channels, so the test does not rely on their order.
    EXPECT_THAT(recorder_.err(), HasSubstr("bad\n"));
    EXPECT_THAT(recorder_.err(), HasSubstr("plain err\n"));
    EXPECT_THAT(recorder_.exits(), ElementsAre("exit:0"));
}

TEST_F(CvsguiProcessTest, ArgumentsAndDescriptors) {
    // The line goes through the one splitter, as the runner does it.
    auto argv = platform::SplitCommandLine(R"(peer out "say \"hi\" now" argv fds quit 0)");
    // "peer" only held the first place while the line was split; the real path goes in afterwards.
    argv[0] = ORVIX_CVSGUI_PEER;
    ASSERT_TRUE(recorder_.Open(argv));
    recorder_.Wait();
    const std::string out = recorder_.out();
    EXPECT_THAT(out, HasSubstr("say \"hi\" now"));
    // The protocol switch and its two descriptor numbers are put in right after the program, which
    // moves the caller's first argument from argv[1] to argv[4].
    EXPECT_THAT(out, HasSubstr("argv[1]=-cvsgui\nargv[2]=3\nargv[3]=4\nargv[4]=out\n"));
    EXPECT_THAT(out, HasSubstr("argv[5]=say \"hi\" now\n"));
    // Only the standard streams and the two protocol descriptors reach the client.
    EXPECT_THAT(out, HasSubstr("fds=0,1,2,3,4\n"));
}

TEST_F(CvsguiProcessTest, EnvironmentRequests) {
    // The client's lookups are answered from this shared instance, so the variable is removed
    // again at the end of the test.
    platform::ChildEnvironment::Instance().Set("ORVIX_PEER_SET", "value one");
    platform::ChildEnvironment::Instance().Unset("ORVIX_PEER_UNSET");
    RunPeer({"env", "ORVIX_PEER_SET", "env", "ORVIX_PEER_UNSET", "env", "CVSLIB_YESNO_MORE", "quit",
             "0"});
    const std::string out = recorder_.out();
    // n counts the terminating zero: "value one" has 9 characters, so n is 10.
    EXPECT_THAT(out, HasSubstr("env ORVIX_PEER_SET flag=0 n=10 value=value one\n"));
    // No value: the empty flag and an empty text of length 1 (its terminating zero).
    EXPECT_THAT(out, HasSubstr("env ORVIX_PEER_UNSET flag=1 n=1 value=\n"));
    // A name that only begins with the yes/no request is an ordinary lookup.
    EXPECT_THAT(out, HasSubstr("env CVSLIB_YESNO_MORE flag=1 n=1 value=\n"));
    // None of these lookups may have opened a message.
    EXPECT_TRUE(prompts_.messages().empty());
    platform::ChildEnvironment::Instance().Unset("ORVIX_PEER_SET");
}

TEST_F(CvsguiProcessTest, PasswordRequestWithSuffixPrompts) {
    prompts_.QueuePassword(std::string("s3cret"));
    RunPeer({"env", "CVS_GETPASS:pserver:anna@host", "quit", "0"});
    // The prompt gets the whole requested name, suffix included, so that it can show what the
    // password is for.
    EXPECT_THAT(prompts_.passwordNames(), ElementsAre("CVS_GETPASS:pserver:anna@host"));
    // Six characters and the terminating zero make 7.
    EXPECT_THAT(recorder_.out(), HasSubstr("flag=0 n=7 value=s3cret\n"));
    EXPECT_THAT(recorder_.exits(), ElementsAre("exit:0"));
}

TEST_F(CvsguiProcessTest, YesNoAnswers) {
    // Answers are used in the order they were queued: yes for the first question, no for the
    // second.
    prompts_.QueueAnswer(platform::MessageAnswer::Yes);
    prompts_.QueueAnswer(platform::MessageAnswer::No);
    RunPeer({"out", "Some line\n", "out", "Really? ", "env", "CVSLIB_YESNO", "env", "CVSLIB_YESNO",
             "quit", "0"});
    const auto messages = prompts_.messages();
    ASSERT_EQ(messages.size(), 2u);
    // The question is the last complete line followed by the text that has no line end yet.
    EXPECT_EQ(messages[0].text, "Some line\nReally? ");
    EXPECT_EQ(messages[0].caption, "Orvix");
    EXPECT_EQ(messages[0].buttons, platform::MessageButtons::YesNoCancel);
    EXPECT_EQ(messages[0].icon, platform::MessageIcon::Question);
    EXPECT_THAT(recorder_.out(), HasSubstr("value=yes\n"));
    EXPECT_THAT(recorder_.out(), HasSubstr("value=no\n"));
}

// The same test serves both kinds of question; password selects which queue gets the cancelled
// answer.
struct CancelCase {
    const char* name;
    const char* request;
    bool password;
};

class CvsguiCancelTest : public CvsguiProcessTest,
                         public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CvsguiCancelTest, CancelStopsTheClient) {
    if (GetParam().password)
        prompts_.QueuePassword(std::nullopt);
    else
        prompts_.QueueAnswer(platform::MessageAnswer::Cancel);
    RunPeer({"env", GetParam().request, "out", "after\n", "quit", "0"});
    // The client is stopped while it waits for its answer, so neither its next text nor its quit
    // is reached.
    EXPECT_THAT(recorder_.exits(), ElementsAre("killed:"));
    EXPECT_THAT(recorder_.out(), ::testing::Not(HasSubstr("after")));
}

INSTANTIATE_TEST_SUITE_P(Prompts, CvsguiCancelTest,
                         ::testing::Values(CancelCase{"Password", "CVS_GETPASS", true},
                                           CancelCase{"YesNo", "CVSLIB_YESNO", false}),
                         [](const auto& param) { return std::string(param.param.name); });

struct BrokenCase {
    const char* name;
    std::vector<std::string> script;
};

class CvsguiBrokenTest : public CvsguiProcessTest,
                         public ::testing::WithParamInterface<BrokenCase> {};

// A message that cannot be read closes the connection and kills the client; the next run
// is not affected by the failure.
TEST_P(CvsguiBrokenTest, KillsTheClientAndTheNextRunWorks) {
    std::vector<std::string> script = GetParam().script;
    // The sleep keeps the client from ending by itself, so the run can only end in time if the
    // protocol layer kills it.
    script.insert(script.end(), {"sleep", "600000"});
    RunPeer(script);
    // At this level a broken connection reports neither an exit nor a kill.
    EXPECT_THAT(recorder_.exits(), IsEmpty());
    EXPECT_THAT(test::ChildProcesses(), IsEmpty());
    // The failed run is taken down before a second recorder starts, so what the next run shows
    // comes from that run alone.
    recorder_.Reset();

    Recorder next;
    ASSERT_TRUE(next.Open(Peer({"out", "fine\n", "quit", "0"})));
    next.Wait();
    EXPECT_THAT(next.events(), ElementsAre("out:fine\n", "exit:0"));
}

// Texts may not exceed 1 MiB: 1048577 is 1024 * 1024 + 1. 2147483647 is the largest signed 32-bit
// value, and such a length must be refused rather than allocated. A negative length is refused as
// well.
INSTANTIATE_TEST_SUITE_P(Messages, CvsguiBrokenTest,
                         ::testing::Values(BrokenCase{"KindSeven", {"kind", "7"}},
                                           BrokenCase{"NegativeLength", {"strlen", "-1"}},
                                           BrokenCase{"TwoGiBLength", {"strlen", "2147483647"}},
                                           BrokenCase{"JustOverOneMiB", {"strlen", "1048577"}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(CvsguiProcessTest, ClientThatIgnoresTerminationIsKilled) {
    ASSERT_TRUE(recorder_.Open(Peer({"ignoreterm", "out", "ready\n", "sleep", "600000"})));
    // "ready" comes after "ignoreterm" in the script, so from here on the client ignores the
    // polite signal and has to be forced.
    ASSERT_TRUE(recorder_.WaitForText("ready\n"));
    EXPECT_TRUE(recorder_.KillCurrent());
    recorder_.Wait();
    EXPECT_THAT(recorder_.exits(), ElementsAre("killed:"));
    EXPECT_THAT(test::ChildProcesses(), IsEmpty());
}

TEST_F(CvsguiProcessTest, ClientWithoutQuitGetsNoExitLine) {
    RunPeer({"out", "bye\n"});
    // The end of the connection without a quit message ends the run, but no exit event is made up
    // for it.
    EXPECT_THAT(recorder_.events(), ElementsAre("out:bye\n"));
}

// threads is the number added to this process by one running client; pipes cost two more than a
// terminal.
struct ThreadCase {
    const char* name;
    bool tty;
    int threads;
};

class CvsguiThreadTest : public CvsguiProcessTest,
                         public ::testing::WithParamInterface<ThreadCase> {};

TEST_P(CvsguiThreadTest, ThreadsPerClient) {
    const int before = ThreadCount();
    ASSERT_TRUE(recorder_.Open(Peer({"out", "ready\n", "sleep", "600000"}), GetParam().tty));
    // The client must be up before the count and must still be running during it; the sleep that
    // follows keeps it there.
    ASSERT_TRUE(recorder_.WaitForText("ready\n"));
    const int added = ThreadCount() - before;
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer starts a background thread of its own when it first needs it.
    EXPECT_TRUE(added == GetParam().threads || added == GetParam().threads + 1) << added;
#else
    EXPECT_EQ(added, GetParam().threads);
#endif
    EXPECT_TRUE(recorder_.KillCurrent());
    recorder_.Wait();
}

INSTANTIATE_TEST_SUITE_P(Modes, CvsguiThreadTest,
                         ::testing::Values(ThreadCase{"Tty", true, 2},
                                           ThreadCase{"Pipes", false, 4}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(CvsguiProcessTest, MissingProgramIsReportedAndNothingStarts) {
    EXPECT_FALSE(recorder_.Open({"/nonexistent/orvix-no-such-client", "update"}));
    EXPECT_THAT(recorder_.err(), HasSubstr("in: CreateProcess"));
    // The same code a shell gives for a command it cannot find.
    EXPECT_EQ(recorder_.startFailureCode, 127);
    EXPECT_THAT(test::ChildProcesses(), IsEmpty());
}

TEST_F(CvsguiProcessTest, StartFolderIsUsed) {
    test::TempDir dir;
    ASSERT_TRUE(recorder_.Open(Peer({"cwd", "quit", "0"}), false, dir.path()));
    recorder_.Wait();
    // The client reports its folder with symbolic links resolved, so the expected path is resolved
    // in the same way.
    EXPECT_THAT(recorder_.out(),
                HasSubstr("cwd=" + std::filesystem::canonical(dir.path()).string() + "\n"));
}

TEST_F(CvsguiProcessTest, ManyRunsLeaveNoDescriptorAndNoChild) {
    const std::vector<int> before = test::OpenDescriptors();
    // Of the 200 runs, 10 quit (0, 20 and so on), 4 are stopped (1, 51, 101, 151) and the other
    // 186 end with the connection. No run is both, as one group has even numbers and the other odd
    // ones. Every third run uses the terminal mode.
    for (int i = 0; i < 200; ++i) {
        Recorder r;
        // Most end without quit (end of file), some quit, some are stopped.
        std::vector<std::string> script = {"out", "run\n"};
        if (i % 20 == 0)
            script.insert(script.end(), {"quit", "0"});
        if (i % 50 == 1)
            script.insert(script.end(), {"sleep", "600000"});
        ASSERT_TRUE(r.Open(Peer(script), i % 3 == 0));
        if (i % 50 == 1) {
            // A kill before the text arrived would leave out() empty and fail the comparison
            // below.
            ASSERT_TRUE(r.WaitForText("run\n"));
            r.KillCurrent();
        }
        r.Wait();
        ASSERT_EQ(r.out(), "run\n") << "run " << i;
    }
    EXPECT_EQ(test::OpenDescriptors(), before);
    EXPECT_THAT(test::ChildProcesses(), IsEmpty());
    EXPECT_EQ(cvsgui::LiveCount(), 0u);
}

TEST_F(CvsguiProcessTest, DestroyingTheRunStopsTheClient) {
    ASSERT_TRUE(recorder_.Open(Peer({"out", "ready\n", "sleep", "600000"})));
    ASSERT_TRUE(recorder_.WaitForText("ready\n"));
    // No kill and no wait come first: dropping the run must itself end a client that would
    // otherwise go on sleeping.
    recorder_.Reset();
    EXPECT_THAT(test::ChildProcesses(), IsEmpty());
    EXPECT_EQ(cvsgui::LiveCount(), 0u);
}

} // namespace
