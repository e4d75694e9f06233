// orvix under stress, end to end, with the real add-in module and the scripted test child as
// the CVS client: a slow reader of orvix's output gets every line, a stop works while
// nobody reads the output, a second signal leaves no client behind, and the client's bytes
// reach standard output unchanged.
#include "platform/child_environment.h"
#include "platform/posix/io.h"
#include "platform/registry/registry.h"
#include "platform/spawn.h"
#include "platform/unique_fd.h"
#include "support/test_support.h"
#include "support/x_session.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvix {
namespace {

using namespace std::chrono_literals;
using test::WriteFile;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

bool EndsWithin(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (test::ProcessRunning(pid)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 30s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

bool ReadUntil(int fd, std::string& out, const std::string& until,
               std::chrono::milliseconds limit = 60s) {
    return test::ReadUntil(fd, out, until, static_cast<int>(limit.count()));
}

class OrvixReliabilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& environment = platform::ChildEnvironment::Instance();
        environment.Set("ORVIX_REGISTRY", state / "registry.db");
        environment.Set("HOME", state.path());
        environment.Set("XDG_RUNTIME_DIR", state.path());
        environment.Set("ORVIX_E2E_CHILD_PIDFILE", pidFile);
        test::MakeDirs(state / "ws");
        WriteFile(state / "ws/main.c", "int main;\n");
        WriteFile(state / "setup.reg", test::WorkspaceModuleRegistration(WWHIZ_MODULE_FILE) +
                                           "\n[HKEY_CURRENT_USER\\Software\\CVSDravn\\ORVIXVC8]\n"
                                           "\"CVSCvsCommandLine\"=\"" CHILD_LAUNCHER "\"\n");
        test::RunOk({ORVIX_CLI, "reg", "import", state / "setup.reg"});
    }
    void TearDown() override {
        if (orvix.valid())
            orvix.Signal(SIGKILL);
        if (const pid_t pid = ClientPid(); pid > 0 && test::ProcessRunning(pid))
            ::kill(pid, SIGKILL); // a client this test started, left behind
        platform::ChildEnvironment::Instance().Reset();
    }

    // Starts `orvix exec OrvixUpdate` on main.c with the child playing flags; its standard
    // output goes to out, its standard error to err.
    void Start(const std::vector<std::string>& flags,
               const std::vector<std::string>& args = {"OrvixUpdate"}) {
        std::string joined;
        for (const auto& flag : flags)
            joined += (joined.empty() ? "" : "\x1f") + flag;
        platform::ChildEnvironment::Instance().Set("ORVIX_E2E_CHILD_FLAGS", joined);
        platform::UniqueFd outWrite, errWrite;
        ASSERT_TRUE(platform::MakePipe(out, outWrite));
        ASSERT_TRUE(platform::MakePipe(err, errWrite));
        platform::SpawnRequest request;
        request.argv = {ORVIX_CLI, "exec"};
        request.argv.insert(request.argv.end(), args.begin(), args.end());
        request.argv.insert(request.argv.end(),
                            {"--workspace", state / "ws", "--file", state / "ws/main.c"});
        request.stdinFd = platform::SpawnRequest::kNull;
        request.stdoutFd = outWrite.get();
        request.stderrFd = errWrite.get();
        ASSERT_EQ(platform::Spawn(request, orvix), 0);
    }
    pid_t ClientPid() const {
        if (!test::FileExists(pidFile))
            return -1;
        const std::string text = test::ReadFile(pidFile);
        return text.empty() ? -1 : static_cast<pid_t>(std::stoi(text));
    }
    pid_t WaitForClient() {
        for (int i = 0; i < 3000 && ClientPid() <= 0; ++i)
            std::this_thread::sleep_for(10ms);
        return ClientPid();
    }
    // orvix's exit code once it has ended within the limit; -1 (and orvix killed) after.
    int WaitForOrvix(std::chrono::milliseconds limit) {
        if (!EndsWithin(orvix.pid(), limit))
            return -1;
        return orvix.Wait();
    }

    test::TempDir state;
    const std::string pidFile = state / "client.pid";
    platform::UniqueFd out, err;
    platform::ProcessHandle orvix;
};

TEST_F(OrvixReliabilityTest, AReaderThatTakesItsTimeGetsEveryLine) {
    constexpr int kLines = 20000;
    Start({"--lines", std::to_string(kLines)});
    // 4 KB every 0.1 s: the client is done long before its last lines are read.
    std::string text;
    char buffer[4096];
    while (true) {
        std::this_thread::sleep_for(100ms);
        const ssize_t n = platform::ReadSome(out.get(), buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(WaitForOrvix(60s), 0);
    int lines = 0;
    for (std::size_t at = text.find("line "); at != std::string::npos;
         at = text.find("line ", at + 1))
        ++lines;
    EXPECT_EQ(lines, kLines);
    EXPECT_TRUE(Contains(text, "line " + std::to_string(kLines) + "\n"));
    EXPECT_TRUE(Contains(text, "***** CVS exited with code 0 ["));
}

TEST_F(OrvixReliabilityTest, StopWhileNobodyReadsTheOutputEndsTheClientAndOrvix) {
    Start({"--lines", "100000000"});
    const pid_t client = WaitForClient();
    ASSERT_GT(client, 0);
    std::this_thread::sleep_for(500ms); // every pipe on the way is full by now
    ASSERT_TRUE(orvix.Signal(SIGTERM));
    std::string errors;
    EXPECT_TRUE(ReadUntil(err.get(), errors, "interrupted: stopping", 10s)) << errors;
    // Kill waits up to 3 s before SIGKILL; the client here ends on SIGTERM at once.
    EXPECT_TRUE(EndsWithin(client, 3s)) << "the client is still running";
    EXPECT_EQ(WaitForOrvix(15s), 128 + SIGTERM) << "orvix did not end";
}

TEST_F(OrvixReliabilityTest, ASecondSignalKillsAClientThatIgnoresTermination) {
    Start({"--ignore-term", "--line", "started", "--sleep", "60000"});
    std::string text;
    ASSERT_TRUE(ReadUntil(out.get(), text, "started\n")) << text;
    const pid_t client = ClientPid();
    ASSERT_GT(client, 0);
    ASSERT_TRUE(orvix.Signal(SIGTERM));
    std::string errors;
    ASSERT_TRUE(ReadUntil(err.get(), errors, "interrupted: stopping", 10s)) << errors;
    // Within the 3 s the stop waits before it forces the client.
    ASSERT_TRUE(orvix.Signal(SIGTERM));
    EXPECT_EQ(WaitForOrvix(10s), 128 + SIGTERM);
    EXPECT_TRUE(EndsWithin(client, 1s)) << "the client was left behind";
}

// A process of the client that left for a session of its own is no member of the client's
// group, but it is still orvix's descendant: the second signal ends it too.
TEST_F(OrvixReliabilityTest, ASecondSignalAlsoEndsAProcessOfTheClientInAnotherSession) {
    Start({"--ignore-term", "--session-grandchild", "60000", "--line", "started", "--sleep",
           "60000"});
    std::string text;
    ASSERT_TRUE(ReadUntil(out.get(), text, "started\n")) << text;
    const std::size_t at = text.find("grandchild=");
    ASSERT_NE(at, std::string::npos) << text;
    const pid_t grandchild = static_cast<pid_t>(std::stoi(text.substr(at + 11)));
    struct Reap {
        pid_t pid;
        ~Reap() {
            if (test::ProcessRunning(pid))
                ::kill(pid, SIGKILL); // left behind by a failure
        }
    } reap{grandchild};
    ASSERT_TRUE(test::ProcessRunning(grandchild));
    ASSERT_TRUE(orvix.Signal(SIGTERM));
    std::string errors;
    ASSERT_TRUE(ReadUntil(err.get(), errors, "interrupted: stopping", 10s)) << errors;
    ASSERT_TRUE(orvix.Signal(SIGTERM));
    EXPECT_EQ(WaitForOrvix(10s), 128 + SIGTERM);
    EXPECT_TRUE(EndsWithin(grandchild, 2s)) << "the client's daemon was left behind";
}

// The first signal while the Commit dialog waits for the external editor: the monitor is
// cancelled as its Cancel button does (the editor asked to close, then ended), the dialog
// too, the temporary file goes, and orvix ends as the signal says.
class SignalDuringTheEditorTest : public OrvixReliabilityTest,
                                  public ::testing::WithParamInterface<int> {};

TEST_P(SignalDuringTheEditorTest, CancelsTheMonitorEndsTheEditorAndExits) {
    const int signo = GetParam();
    const std::string tmp = state / "tmp";
    test::MakeDirs(tmp);
    auto& environment = platform::ChildEnvironment::Instance();
    environment.Set("TMPDIR", tmp);
    // The editor is the scripted child, which ignores SIGTERM here: it must be ended.
    WriteFile(state / "editor.reg",
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\CVSDravn\\ORVIXVC8]\n"
              "\"CVSEditorPath\"=\"" CHILD_LAUNCHER "\"\n");
    test::RunOk({ORVIX_CLI, "reg", "import", state / "editor.reg"});
    WriteFile(state / "script.json", R"([{"dialog": "164", "click": "1018"}])");
    Start({"--ignore-term", "--sleep", "60000"},
          {"OrvixCommit", "--ui-script", state / "script.json"});
    const pid_t editor = WaitForClient();
    ASSERT_GT(editor, 0) << "the editor did not start";
    ASSERT_TRUE(Eventually([&] { return !test::RunOk({"ls", "-A", tmp}).empty(); }));
    ASSERT_TRUE(orvix.Signal(signo));
    EXPECT_EQ(WaitForOrvix(20s), 128 + signo) << "orvix did not end on the first signal";
    EXPECT_TRUE(EndsWithin(editor, 1s)) << "the editor was left behind";
    EXPECT_EQ(test::RunOk({"ls", "-A", tmp}), "") << "the temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringTheEditorTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& row) { return row.param == SIGTERM ? "Term" : "Int"; });

// orvix killed outright has no handler to run: the client goes with it anyway.
TEST_F(OrvixReliabilityTest, TheClientDoesNotOutliveAKilledOrvix) {
    Start({"--ignore-term", "--line", "started", "--sleep", "60000"});
    std::string text;
    ASSERT_TRUE(ReadUntil(out.get(), text, "started\n")) << text;
    const pid_t client = ClientPid();
    ASSERT_GT(client, 0);
    ASSERT_TRUE(orvix.Signal(SIGKILL));
    EXPECT_EQ(WaitForOrvix(10s), 128 + SIGKILL);
    EXPECT_TRUE(EndsWithin(client, 2s)) << "the client runs on as an orphan";
}

// With a display the Commit dialog waits for a person; the first signal cancels it, and
// orvix ends as the signal says without running anything.
TEST_F(OrvixReliabilityTest, TheFirstSignalCancelsADialogThatWaitsForAPerson) {
    test::XSession& session = test::SharedXSession();
    ASSERT_TRUE(session.ok()) << session.error();
    // The tests' offscreen platform would answer the dialog at once.
    platform::ChildEnvironment::Instance().Unset("QT_QPA_PLATFORM");
    Start({"--line", "must not run"}, {"OrvixCommit"});
    if (!Eventually([] { return !test::WindowsTitled("Commit").empty(); })) {
        std::string errors;
        ReadUntil(err.get(), errors, "\x01", 1s);
        FAIL() << "the Commit dialog did not show: " << errors;
    }
    ASSERT_TRUE(orvix.Signal(SIGTERM));
    const int code = WaitForOrvix(20s);
    std::string errors;
    ReadUntil(err.get(), errors, "\x01", 1s);
    EXPECT_EQ(code, 128 + SIGTERM) << "orvix did not end on the first signal: " << errors;
    EXPECT_EQ(ClientPid(), -1) << "the commit ran";
}

// A host killed during an ssh run leaves its askpass socket: the next start removes it.
TEST_F(OrvixReliabilityTest, TheNextStartRemovesTheAskpassSocketOfAKilledHost) {
    platform::ProcessHandle gone;
    platform::SpawnRequest ended;
    ended.argv = {"true"};
    ASSERT_EQ(platform::Spawn(ended, gone), 0);
    const pid_t owner = gone.pid();
    gone.Wait();
    const std::string path =
        state / ("orvix-askpass-" + std::to_string(owner) + "-0123456789abcdef.sock");
    {
        platform::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        ASSERT_EQ(::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(fd.get(), 1), 0);
    } // closed without removing the file, as a killed host leaves it
    ASSERT_TRUE(test::FileExists(path));
    Start({"--line", "done"});
    EXPECT_EQ(WaitForOrvix(60s), 0);
    EXPECT_FALSE(test::FileExists(path)) << "the left-over socket is still there";
}

// The message typed is kept from the moment OK is pressed: killed during its commit, orvix
// leaves it in the registry for the next Commit dialog.
TEST_F(OrvixReliabilityTest, ACommitMessageOutlivesAKilledOrvix) {
    WriteFile(state / "commit.json",
              "[{\"dialog\": \"164\", \"set\": {\"1108\": \"kept although killed\"}, "
              "\"click\": \"1\"}]");
    Start({"--line", "started", "--sleep", "60000"},
          {"OrvixCommit", "--ui-script", state / "commit.json"});
    std::string text;
    ASSERT_TRUE(ReadUntil(out.get(), text, "started\n")) << text;
    ASSERT_TRUE(orvix.Signal(SIGKILL));
    EXPECT_EQ(WaitForOrvix(10s), 128 + SIGKILL);
    platform::Registry registry(state / "registry.db");
    const auto stored = registry.GetValue(platform::Hive::CurrentUser,
                                          "Software\\CVSDravn\\ORVIXVC8", "MRUPreviousMessage");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->text.rfind("kept although killed\a", 0), 0u) << stored->text;
}

// A line far longer than what the view shows reaches standard output whole, with no line
// end added.
TEST_F(OrvixReliabilityTest, AVeryLongLineReachesStandardOutputWhole) {
    constexpr std::size_t kLength = 3 * 1024 * 1024 + 5;
    Start({"--unended", std::to_string(kLength)});
    std::string text;
    EXPECT_TRUE(ReadUntil(out.get(), text, ""));
    EXPECT_EQ(WaitForOrvix(60s), 0);
    const std::size_t start = text.find(std::string(64, 'y'));
    ASSERT_NE(start, std::string::npos) << text.substr(0, 400);
    const std::size_t end = text.find_first_not_of('y', start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(end - start, kLength);
    EXPECT_EQ(text[end], '\n');
}

TEST_F(OrvixReliabilityTest, TheClientsBytesReachStandardOutputUnchanged) {
    const std::string name = "bad\xff\xfe.c caf\xc3\xa9 \xe9t\xe9";
    Start({"--write", name + "\\n"});
    std::string text;
    EXPECT_TRUE(ReadUntil(out.get(), text, ""));
    EXPECT_EQ(WaitForOrvix(60s), 0);
    EXPECT_TRUE(Contains(text, "\n" + name + "\n")) << text;
}

} // namespace
} // namespace orvix
