// The client's questions end to end: `orvix exec --ui-script` with the real add-in module,
// the cvsgui protocol on, and the cvsgui test peer as the client. The peer asks for a
// password or a yes/no answer and writes the answer it got back to the pane (only the test
// peer does that: it proves delivery). The script answers the Qt password dialog and message
// box; no display is set, so Qt runs offscreen and an unanswered prompt is cancelled.
#include "platform/child_environment.h"
#include "platform/spawn.h"
#include "platform/unique_fd.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace orvix {
namespace {

using test::RunResult;
using test::WriteFile;

// Plays the cvs client with a scripted peer and checks, in the combined output, which questions
// orvix asked, what answer reached the client and how the run ended. SetUp turns the protocol on
// in a registry of the test's own and names the peer as the cvs command; Exec then writes the
// peer's lines and the ui script and runs orvix. An "env" line of the peer becomes a prompt, which
// the script answers or leaves to be cancelled. The tests with signals start orvix themselves,
// because they have to act while it is running.
constexpr const char* kPasswordName = "CVS_GETPASS:pserver:anna@cvs.example.org:/cvsroot";
constexpr const char* kPassword = "s3cr3t-Pw";
constexpr const char* kKilled = "***** CVS process killed! [";
constexpr const char* kUnanswered =
    "Orvix: CVS was stopped because its question was cancelled.";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Button "1" hands the typed text over and "2" cancels. The password goes into the JSON as it is,
// so it must not contain a quote or a backslash.
std::string PasswordStep(const std::string& password, const std::string& button) {
    return R"({"dialog": "175", "set": {"1111": ")" + password + R"("}, "click": ")" + button +
           R"("})";
}

class OrvixPromptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& environment = platform::ChildEnvironment::Instance();
        environment.Set("ORVIX_REGISTRY", state / "registry.db");
        environment.Set("HOME", state.path());
        // No display and no platform chosen: orvix picks the offscreen platform itself.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.Unset(name);
        environment.Set("ORVIX_E2E_PEER_SCRIPT", state / "peer-script");
        test::MakeDirs(state / "ws");
        WriteFile(state / "ws/main.c", "int main;\n");

        // The registration comes first because it is a complete .reg text with its header, and the
        // section after it relies on that header. PEER_LAUNCHER is a string literal that the
        // compiler joins to its neighbours; it makes the peer the command that orvix starts as
        // cvs.
        WriteFile(state / "setup.reg",
                  test::WorkspaceModuleRegistration(WWHIZ_MODULE_FILE) +
                      "\n[HKEY_CURRENT_USER\\Software\\CVSDravn\\ORVIXVC8]\n"
                      "\"CVSUseCvsguiProtocol\"=dword:00000001\n"
                      "\"CVSCvsCommandLine\"=\"" PEER_LAUNCHER "\"\n");
        test::RunOk({ORVIX_CLI, "reg", "import", state / "setup.reg"});
    }
    // The environment is shared by the whole test process, so what SetUp and a test put in must go
    // before the next test.
    void TearDown() override { platform::ChildEnvironment::Instance().Reset(); }

    // Runs OrvixUpdate on main.c with the peer playing peerLines and the ui script uiScript.
    RunResult Exec(const std::vector<std::string>& peerLines, const std::string& uiScript) {
        std::string peer;
        // A backslash and n inside a line stay two characters here and are turned into a line end
        // by the peer; the newline added here separates its commands.
        for (const auto& line : peerLines)
            peer += line + "\n";
        WriteFile(state / "peer-script", peer);
        const std::string script = state / ("ui" + std::to_string(++runs) + ".json");
        WriteFile(script, uiScript);
        return test::Run({ORVIX_CLI, "exec", "OrvixUpdate", "--workspace", state / "ws", "--file",
                          state / "ws/main.c", "--ui-script", script});
    }

    // The line "logged in" is sent only after the answer, so finding it in the output shows that
    // the client got past its question.
    std::vector<std::string> PasswordPeer() const {
        return {"out Connecting to cvs.example.org\\n", std::string("env ") + kPasswordName,
                "out logged in\\n", "quit 0"};
    }

    test::TempDir state;
    int runs = 0;
};

TEST_F(OrvixPromptsTest, TheTypedPasswordReachesTheClient) {
    const RunResult r = Exec(PasswordPeer(), "[" + PasswordStep(kPassword, "1") + "]");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Contains(r.out, std::string("question: password for ") + kPasswordName)) << r.out;
    // n counts the closing zero byte too: the password has 9 characters, so 10.
    EXPECT_TRUE(Contains(r.out, std::string("env ") + kPasswordName +
                                    " flag=0 n=10 value=" + kPassword + "\n"))
        << r.out;
    EXPECT_TRUE(Contains(r.out, "logged in\n")) << r.out;
    EXPECT_TRUE(Contains(r.out, "***** CVS exited with code 0 [")) << r.out;
    // Only the peer's own line shows the password: orvix never prints it.
    EXPECT_EQ(Count(r.out, kPassword), 1u) << r.out;
    EXPECT_FALSE(Contains(r.out, "not used")) << r.out;
}

TEST_F(OrvixPromptsTest, CancelOnThePasswordStopsTheClientAndTheNextRunWorks) {
    RunResult r = Exec(PasswordPeer(), "[" + PasswordStep("typed-then-cancelled", "2") + "]");
    // A run ended by a cancelled question has failed, and says why.
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_TRUE(Contains(r.out, kKilled)) << r.out;
    EXPECT_TRUE(Contains(r.out, kUnanswered)) << r.out;
    // The peer writes this line when it has an answer, so its absence shows that nothing was
    // delivered.
    EXPECT_FALSE(Contains(r.out, "env CVS_GETPASS")) << r.out;
    EXPECT_FALSE(Contains(r.out, "logged in")) << r.out;
    EXPECT_FALSE(Contains(r.out, "typed-then-cancelled")) << r.out;
    EXPECT_FALSE(Contains(r.out, "CVS exited with code")) << r.out;

    // The second run is a new orvix process on the same registry and home folder, so a leftover of
    // the cancelled one would show here.
    r = Exec(PasswordPeer(), "[" + PasswordStep(kPassword, "1") + "]");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Contains(r.out, std::string("value=") + kPassword + "\n")) << r.out;
    EXPECT_TRUE(Contains(r.out, "logged in\n")) << r.out;
    EXPECT_FALSE(Contains(r.out, kKilled)) << r.out;
}

struct YesNoCase {
    const char* scriptAnswer; // what the ui script clicks
    const char* clientSees;   // the answer the peer reports, or null when it is stopped
};

void PrintTo(const YesNoCase& c, std::ostream* os) {
    *os << c.scriptAnswer;
}

class OrvixYesNoTest : public OrvixPromptsTest, public ::testing::WithParamInterface<YesNoCase> {};

TEST_P(OrvixYesNoTest, TheClientsQuestionIsShownAndAnswered) {
    const YesNoCase& c = GetParam();
    // The question is sent without a line end, unlike the text before it, and only that open line
    // becomes the box's text. Exit code 7 is neither success nor the 1 of a cancelled run, so
    // seeing it proves that the client's own code is passed through.
    const RunResult r =
        Exec({"out cvs remove: scheduling main.c for removal\\n", "out Really remove main.c? ",
              "env CVSLIB_YESNO", "out answered\\n", "quit 7"},
             std::string(R"([{"messagebox": "remove", "answer": ")") + c.scriptAnswer + R"("}])");
    // The box shows the client's question and nothing written before it.
    EXPECT_TRUE(Contains(r.out, "question: Really remove main.c? \n")) << r.out;
    EXPECT_FALSE(Contains(r.out, "question: cvs remove")) << r.out;
    EXPECT_FALSE(Contains(r.out, "not used")) << r.out;
    if (c.clientSees) {
        EXPECT_EQ(r.exitCode, 7) << r.out;
        // The length includes the closing zero byte: "yes" gives n=4 and "no" gives n=3.
        EXPECT_TRUE(Contains(r.out, std::string("env CVSLIB_YESNO flag=0 n=") +
                                        std::to_string(std::string(c.clientSees).size() + 1) +
                                        " value=" + c.clientSees + "\n"))
            << r.out;
        EXPECT_TRUE(Contains(r.out, "answered\n")) << r.out;
        EXPECT_TRUE(Contains(r.out, "***** CVS exited with code 7 [")) << r.out;
        EXPECT_FALSE(Contains(r.out, kKilled)) << r.out;
    } else {
        // Cancel answers "abort" and stops the client before it can go on: a failure.
        EXPECT_EQ(r.exitCode, 1) << r.out;
        EXPECT_TRUE(Contains(r.out, kKilled)) << r.out;
        EXPECT_TRUE(Contains(r.out, kUnanswered)) << r.out;
        EXPECT_FALSE(Contains(r.out, "env CVSLIB_YESNO")) << r.out;
        EXPECT_FALSE(Contains(r.out, "answered")) << r.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, OrvixYesNoTest,
                         ::testing::Values(YesNoCase{"yes", "yes"}, YesNoCase{"no", "no"},
                                           YesNoCase{"cancel", nullptr}),
                         [](const auto& row) { return std::string(row.param.scriptAnswer); });

struct UnansweredCase {
    const char* name;
    const char* request; // what the peer asks
    const char* uiScript;
    const char* notice; // the line on standard error that says it was cancelled
    bool stepLeft;      // the script's step did not fit and is reported unused
};

void PrintTo(const UnansweredCase& c, std::ostream* os) {
    *os << c.name;
}

class OrvixUnansweredTest : public OrvixPromptsTest,
                            public ::testing::WithParamInterface<UnansweredCase> {};

TEST_P(OrvixUnansweredTest, IsCancelledAndTheRunFails) {
    const UnansweredCase& c = GetParam();
    // The peer would end with code 0 if it were answered, so the exit code 1 below comes from the
    // cancelled question.
    const RunResult r =
        Exec({std::string("env ") + c.request, "out went on\\n", "quit 0"}, c.uiScript);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_TRUE(Contains(r.out, kUnanswered)) << r.out;
    EXPECT_TRUE(Contains(r.out, c.notice)) << r.out;
    EXPECT_TRUE(Contains(r.out, kKilled)) << r.out;
    EXPECT_FALSE(Contains(r.out, "went on")) << r.out;
    EXPECT_TRUE(Contains(r.out, "Orvix: Bye bye!")) << r.out;
    // Compares in both directions: the note must be there when a step was left and must be missing
    // when the script was empty.
    EXPECT_EQ(Contains(r.out, "orvix: ui script: 1 step was not used\n"), c.stepLeft) << r.out;
}

// Both kinds of request are tried with an empty script and with a step of the other kind. The
// wildcard "*" matches message boxes alone, so it does not answer the password dialog and stays
// unused.
INSTANTIATE_TEST_SUITE_P(
    Prompts, OrvixUnansweredTest,
    ::testing::Values(
        UnansweredCase{"PasswordWithAnEmptyScript", "CVS_GETPASS", "[]",
                       "orvix: dialog 175 \"Login\" has no script step to answer it (no "
                       "display); cancelled",
                       false},
        UnansweredCase{"PasswordWhenTheStepIsForAMessageBox", "CVS_GETPASS",
                       R"([{"messagebox": "*", "answer": "yes"}])",
                       "orvix: dialog 175 \"Login\" has no script step to answer it (no "
                       "display); cancelled",
                       true},
        UnansweredCase{"YesNoWithAnEmptyScript", "CVSLIB_YESNO", "[]",
                       "orvix: message box \"Orvix\" has nobody to answer it (no display), "
                       "answered Cancel",
                       false},
        UnansweredCase{"YesNoWhenTheStepIsForTheDialog", "CVSLIB_YESNO",
                       R"([{"dialog": "175", "click": "1"}])",
                       "orvix: message box \"Orvix\" has nobody to answer it (no display), "
                       "answered Cancel",
                       true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(OrvixPromptsTest, AStepLeftOverIsReportedAtExit) {
    // The first step answers the password; the second password step and the message box step find
    // no question, which makes 2.
    const RunResult r = Exec(PasswordPeer(), "[" + PasswordStep(kPassword, "1") + ", " +
                                                 PasswordStep("second", "1") +
                                                 R"(, {"messagebox": "*", "answer": "no"}])");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Contains(r.out, "logged in\n")) << r.out;
    EXPECT_TRUE(Contains(r.out, "orvix: ui script: 2 steps were not used\n")) << r.out;
}

struct BadScriptCase {
    const char* name;
    const char* text; // null: the file does not exist; kFifo: a FIFO nobody writes
    const char* error;
};

// A marker known by its address, not by its text: the test compares pointers. The space ends the
// hex escape, which would otherwise take the f as another digit.
constexpr const char* kFifo = "\x01 fifo";

void PrintTo(const BadScriptCase& c, std::ostream* os) {
    *os << c.name;
}

class OrvixBadScriptTest : public OrvixPromptsTest,
                           public ::testing::WithParamInterface<BadScriptCase> {};

TEST_P(OrvixBadScriptTest, IsRefusedBeforeAnythingRuns) {
    const BadScriptCase& c = GetParam();
    const std::string file = state / "bad.json";
    // This has to be asked before the plain text case, or the marker would be written to the file
    // as a script. Opening a FIFO for reading normally blocks until there is a writer, so orvix
    // would hang if it simply opened the file.
    if (c.text == kFifo)
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    else if (c.text)
        WriteFile(file, c.text);
    // Before the command this time: the option may stand anywhere.
    const RunResult r = test::Run({ORVIX_CLI, "--ui-script", file, "exec", "OrvixUpdate",
                                   "--workspace", state / "ws", "--file", state / "ws/main.c"});
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_TRUE(Contains(r.out, "orvix: ui script " + file + ": " + c.error)) << r.out;
    // The search is case-sensitive: lines of the program start with "orvix: ", those of the add-in
    // with "Orvix: ", and the add-in must not have spoken yet.
    EXPECT_FALSE(Contains(r.out, "Orvix: ")) << r.out;
}

// The rows fail at different points: reading the JSON, its outer shape, a key, a value, and
// opening the file at all. An expected text stops where a detail follows, such as the offset.
INSTANTIATE_TEST_SUITE_P(
    Files, OrvixBadScriptTest,
    ::testing::Values(
        BadScriptCase{"NotJson", "[{\"dialog\": \"175\",", "not valid JSON at offset"},
        BadScriptCase{"NotAList", R"({"dialog": "175"})", "the script must be a list of steps"},
        BadScriptCase{"UnknownKey", R"([{"dialog": "175", "type": "x"}])",
                      "step 1: unknown key \"type\""},
        BadScriptCase{"BadAnswer", R"([{"messagebox": "*", "answer": "maybe"}])",
                      "step 1: \"answer\" must be"},
        BadScriptCase{"Missing", nullptr, "cannot open: No such file or directory"},
        BadScriptCase{"Fifo", kFifo, "not a plain file"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(OrvixPromptsTest, AClientStoppedForAProtocolErrorFailsTheRun) {
    // The peer sends a message of kind 7 between two outputs, and the second one must not appear.
    // The script is empty because no question is asked.
    const RunResult r = Exec({"out before\\n", "kind 7", "out after\\n", "quit 0"}, "[]");
    EXPECT_NE(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Contains(r.out, "Orvix: the CVS client was stopped: it sent a message of "
                                "unknown kind 7.\n"))
        << r.out;
    EXPECT_TRUE(Contains(r.out, kKilled)) << r.out;
    EXPECT_FALSE(Contains(r.out, "after")) << r.out;
}

TEST_F(OrvixPromptsTest, ScriptAndFixedAnswersDoNotGoTogether) {
    WriteFile(state / "empty.json", "[]");
    for (const char* answer : {"--yes", "--no"}) {
        const RunResult r = test::Run(
            {ORVIX_CLI, "exec", "OrvixUpdate", answer, "--ui-script", state / "empty.json"});
        EXPECT_EQ(r.exitCode, 2) << r.out;
        EXPECT_TRUE(Contains(r.out, "--ui-script answers the questions")) << r.out;
    }
    const RunResult r = test::Run({ORVIX_CLI, "exec", "OrvixUpdate", "--ui-script"});
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_TRUE(Contains(r.out, "option --ui-script needs a value")) << r.out;
}

// Ctrl-C (or a SIGTERM) while the client runs: the client lives in a process group of its
// own, so orvix must stop it, disconnect as usual and exit with 128 + the signal.
class OrvixInterruptTest : public OrvixPromptsTest, public ::testing::WithParamInterface<int> {
protected:
    bool ReadUntil(int fd, std::string& out, const std::string& until) {
        return test::ReadUntil(fd, out, until);
    }
    static bool Ended(pid_t pid) { return !test::ProcessRunning(pid); }
};

TEST_P(OrvixInterruptTest, StopsTheClientDisconnectsAndExitsWith128PlusTheSignal) {
    const int signo = GetParam();
    const std::string pidFile = state / "peer.pid";
    platform::ChildEnvironment::Instance().Set("ORVIX_E2E_PEER_PIDFILE", pidFile);
    // The doubled backslash gives the peer its line end, the single one ends the command. The
    // sleep keeps the client alive, so the signal meets a run that is still going.
    WriteFile(state / "peer-script", "out started\\n\nsleep 60000\nquit 0\n");

    platform::UniqueFd readEnd, writeEnd;
    ASSERT_TRUE(platform::MakePipe(readEnd, writeEnd));
    platform::SpawnRequest request;
    request.argv = {ORVIX_CLI,    "exec",   "OrvixUpdate",      "--workspace",
                    state / "ws", "--file", state / "ws/main.c"};
    request.stdinFd = platform::SpawnRequest::kNull;
    request.stdoutFd = writeEnd.get();
    request.stderrFd = writeEnd.get();
    platform::ProcessHandle orvix;
    ASSERT_EQ(platform::Spawn(request, orvix), 0);
    // While the test holds a write end of its own, the pipe never reports its end and the last
    // read below would not finish.
    writeEnd.reset();

    std::string out;
    // Kept and asserted only after Wait, so that orvix is still signalled and waited for when the
    // client did not start.
    const bool started = ReadUntil(readEnd.get(), out, "started\n");
    // Sent to orvix's process group, as the terminal sends Ctrl-C.
    ASSERT_TRUE(orvix.Signal(signo));
    // Reads on before waiting: a full pipe would block orvix's writes, and Wait would never
    // return.
    EXPECT_TRUE(ReadUntil(readEnd.get(), out, "")) << out;
    const int exitCode = orvix.Wait();
    ASSERT_TRUE(started) << out;
    // SIGINT is 2 and SIGTERM 15, so the codes are 130 and 143.
    EXPECT_EQ(exitCode, 128 + signo) << out;
    EXPECT_TRUE(Contains(out, "orvix: interrupted: stopping the CVS run\n")) << out;
    EXPECT_TRUE(Contains(out, kKilled)) << out;
    EXPECT_TRUE(Contains(out, "Orvix: Bye bye!")) << out;

    const pid_t peer = static_cast<pid_t>(std::stoi(test::ReadFile(pidFile)));
    bool ended = Ended(peer);
    // Up to 600 looks 100 ms apart, about a minute, because the client may end a little after
    // orvix.
    for (int i = 0; i < 600 && !ended; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ended = Ended(peer);
    }
    if (!ended)
        ::kill(peer, SIGKILL); // the client this test started, left behind
    EXPECT_TRUE(ended) << "the client is still running";
}

// A password asked on the terminal (orvix's controlling terminal is a pseudo-terminal the
// test holds): SIGTERM cancels the open prompt, the client is stopped, orvix exits with
// 128 + 15 at once, and the terminal has its echo back.
TEST_F(OrvixPromptsTest, AStopWithThePasswordPromptOpenEndsOrvixAndRestoresTheTerminal) {
    WriteFile(state / "peer-script", std::string("out Connecting\\n\nenv ") + kPasswordName +
                                         "\nout logged in\\n\nquit 0\n");
    // Without --ui-script and with a terminal, the question goes to the terminal instead of a
    // dialog.
    std::vector<std::string> args = {ORVIX_CLI,    "exec",   "OrvixUpdate",      "--workspace",
                                     state / "ws", "--file", state / "ws/main.c"};
    // argv and envp hold pointers into the strings of args and env, so neither vector may change
    // until execve. All of it is built before the fork, which leaves the child nothing to do but
    // execve.
    std::vector<std::string> env = platform::ChildEnvironment::Instance().Snapshot();
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    platform::UniqueFd terminal(master);
    std::string screen;
    // Collects what orvix writes to the terminal until the text is seen, the time is over or the
    // terminal is closed. With an empty text it reads for the whole limit. The wait of 100 ms in
    // poll keeps the time checked while nothing arrives.
    auto readFor = [&](std::chrono::milliseconds limit, const std::string& until) {
        const auto end = std::chrono::steady_clock::now() + limit;
        char buffer[4096];
        while (std::chrono::steady_clock::now() < end && (until.empty() || !Contains(screen, until))) {
            pollfd p{terminal.get(), POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            const ssize_t n = ::read(terminal.get(), buffer, sizeof buffer);
            // On Linux reading the master fails with EIO once the other side is closed, so an
            // error is a normal end here.
            if (n <= 0)
                return;
            screen.append(buffer, static_cast<std::size_t>(n));
        }
    };
    readFor(std::chrono::seconds(60), "CVS is asking for password");
    termios modes{};
    ASSERT_EQ(::tcgetattr(terminal.get(), &modes), 0);
    // Taken while the prompt is open but checked after orvix has ended, so that a failure does not
    // leave the process running.
    const bool echoOff = (modes.c_lflag & ECHO) == 0;
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    int status = 0;
    pid_t ended = 0;
    // Up to 150 rounds of about 100 ms reading and 100 ms sleeping, some 30 seconds in all. The
    // reading goes on because orvix could otherwise block on a full terminal while it disconnects.
    for (int i = 0; i < 150 && ended == 0; ++i) {
        readFor(std::chrono::milliseconds(100), "");
        ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100)); // a closed terminal reads at once
    }
    if (ended == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(::tcgetattr(terminal.get(), &modes) == 0 || errno == EIO);
    EXPECT_TRUE(echoOff) << screen;
    EXPECT_NE(ended, 0) << "orvix still waits for a line: " << screen;
    // WIFEXITED tells an orvix that caught the signal and returned 143 from one that the signal
    // itself ended.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
    EXPECT_NE(modes.c_lflag & ECHO, 0u) << "the terminal's echo stayed off";
    EXPECT_TRUE(Contains(screen, kKilled)) << screen;
    EXPECT_FALSE(Contains(screen, "logged in")) << screen;
}

INSTANTIATE_TEST_SUITE_P(Signals, OrvixInterruptTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& row) { return row.param == SIGINT ? "Int" : "Term"; });

} // namespace
} // namespace orvix
