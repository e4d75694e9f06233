// orvix exec OrvixRunWinCvs with the modifier keys (--keys), end to end: the real module,
// the X test client as the graphical client under Xvfb and openbox.
#include "platform/window/client_windows.h"
#include "support/test_support.h"
#include "support/x_session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>

namespace orvix {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using test::WaitUntil;

// Each test has its own registry file and runtime folder in dir_. The client is started by orvix,
// not by the test, so the ready file it writes is the link to it: it tells that the client came
// up, its pid and the file it was given.
class CliKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::XSession& session = test::SharedXSession();
        ASSERT_TRUE(session.ok()) << session.error();
        ready_ = dir_ / "ready";
    }
    void TearDown() override {
        // A client left running on purpose ends with the test.
        if (auto pid = ReadyPid())
            ::kill(*pid, SIGKILL);
    }
    test::RunResult Orvix(std::vector<std::string> args) {
        // env sets the variables for the child alone. The registry file outlasts one call, so what
        // `reg import` stores is there for the exec that follows.
        std::vector<std::string> argv = {"/usr/bin/env", "ORVIX_REGISTRY=" + dir_ / "registry.db",
                                         "XDG_RUNTIME_DIR=" + dir_.path(), ORVIX_CLI_FILE};
        argv.insert(argv.end(), args.begin(), args.end());
        return test::Run(argv, dir_.path());
    }
    // The add-in's settings, as a user's registry holds them.
    void Settings(const std::string& winCvsPath, int closeOnExit = 1) {
        // REGEDIT4 puts a backslash before each backslash and quote in a string: a\b is written as
        // a\\b.
        std::string escaped;
        for (char c : winCvsPath) {
            if (c == '\\' || c == '"')
                escaped.push_back('\\');
            escaped.push_back(c);
        }
        // A dword has eight hex digits, seven of them fixed here, so closeOnExit must be a single
        // digit: 0 gives 00000000.
        test::WriteFile(dir_ / "settings.reg",
                        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\CVSDravn\\ORVIXVC8]\n"
                        "\"WinCvsPath\"=\"" + escaped + "\"\n"
                        "\"WinCvsCloseOnExit\"=dword:0000000" + std::to_string(closeOnExit) + "\n");
        ASSERT_EQ(Orvix({"reg", "import", dir_ / "settings.reg"}).exitCode, 0);
    }
    std::string ClientPath() const { return test::XTestClientPath() + " --ready " + ready_; }
    std::optional<pid_t> ReadyPid() const {
        if (!test::FileExists(ready_))
            return std::nullopt;
        int pid = 0;
        // A file that is there but not yet filled counts as not ready, so callers can poll. The
        // text "ready 4711" gives 4711.
        if (std::sscanf(test::ReadFile(ready_).c_str(), "ready %d", &pid) != 1)
            return std::nullopt;
        return pid;
    }
    test::TempDir dir_;
    std::string ready_;
};

// WinCvsCloseOnExit off: the client outlives orvix, so the test sees what it was given.
TEST_F(CliKeysTest, NoKeyStartsTheClientOnTheCurrentFile) {
    Settings(ClientPath(), 0);
    const std::string file = dir_ / "main.c";
    test::WriteFile(file, "int main(void) { return 0; }\n");
    auto r = Orvix({"exec", "OrvixRunWinCvs", "--file", file});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    ASSERT_TRUE(WaitUntil([&] { return ReadyPid().has_value(); })) << r.out;
    EXPECT_THAT(test::ReadFile(ready_), HasSubstr("file " + file + "\n"));
    // Time for a close at orvix's exit to take effect; checked at once, a client about to end
    // would still count as running.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(test::ProcessRunning(*ReadyPid())) << "with WinCvsCloseOnExit off it keeps running";
}

TEST_F(CliKeysTest, ShiftStartsTheClientWithoutAFile) {
    Settings(ClientPath(), 0);
    auto r = Orvix({"exec", "OrvixRunWinCvs", "--keys", "shift", "--file", dir_ / "main.c"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // Waits for the ready file first, so that the missing file line below is read from a client
    // that did start.
    ASSERT_TRUE(WaitUntil([&] { return ReadyPid().has_value(); })) << r.out;
    EXPECT_THAT(test::ReadFile(ready_), Not(HasSubstr("file ")));
}

TEST_F(CliKeysTest, CtrlShowsTheSessionsDialogWhichHasNothingToShow) {
    Settings(ClientPath());
    auto r = Orvix({"exec", "OrvixRunWinCvs", "--keys", "ctrl", "--file", dir_ / "main.c"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr("question: No WinCvs Active Sessions."));
    EXPECT_FALSE(test::FileExists(ready_)) << "nothing was started";
}

TEST_F(CliKeysTest, CtrlShiftDumpsTheSessions) {
    Settings(ClientPath());
    auto r = Orvix({"exec", "OrvixRunWinCvs", "--keys", "ctrl+shift"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr("Orvix: No WinCvs Active Sessions.\n"));
    EXPECT_FALSE(test::FileExists(ready_));
}

TEST_F(CliKeysTest, AWrongProgramWritesTheThreeLines) {
    // The setting holds program and arguments in one text, and the file is appended after them. No
    // working folder was imported, so the directory line ends right after its colon.
    Settings("/nonexistent/tkcvs -log");
    auto r = Orvix({"exec", "OrvixRunWinCvs", "--file", dir_ / "main.c"});
    EXPECT_THAT(r.out, HasSubstr("Orvix: RunWincvs command failed, check your Options->WinCvs "
                                 "settings.\nOrvix: Commnand line: /nonexistent/tkcvs -log " +
                                 dir_ / "main.c" + "\nOrvix: Directory:\n"));
}

} // namespace
} // namespace orvix
