// UnEdit of a modified, edited file with the real cvs: cvs asks "revert changes?" on its
// terminal, and the answer must reach it whether orvix has a terminal or not.
#include "platform/child_environment.h"
#include "platform/spawn.h"
#include "support/pserver.h"
#include "support/pseudo_terminal.h"
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <termios.h>
#include <thread>

namespace orvix {
namespace {

using test::ReadFile;
using test::RunResult;
using test::WriteFile;
using ::testing::HasSubstr;
using ::testing::Not;

// The trailing space belongs to the prompt: the tests append the answer directly to this text, so
// "y\n" has to follow on the same line.
constexpr const char* kQuestion = "main.c has been modified; revert changes? ";

// The environment orvix gets: a registry and a HOME of the test's own, the workspace module
// found through its registered folder.
class OrvixSetup {
public:
    // The members are built before this body runs, so state and cvs can be used at once. The
    // registry and HOME are set before the import, which has to write to the test's registry and
    // not to that of the person running the tests.
    OrvixSetup() {
        auto& environment = platform::ChildEnvironment::Instance();
        environment.Set("ORVIX_REGISTRY", state / "registry.db");
        environment.Set("HOME", state.path());
        // With no display and no Qt platform chosen, a question can only be answered by the UI
        // script or a terminal, which is the choice these tests are about.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.Unset(name);
        WriteFile(state / "wwhiz.reg", test::WorkspaceModuleRegistration(WWHIZ_MODULE_FILE));
        test::RunOk({ORVIX_CLI, "reg", "import", state / "wwhiz.reg"});
        // Edited, then changed.
        test::RunOk({"cvs", "-Q", "-d", cvs.root(), "edit", "main.c"}, cvs.work());
        // The change has to come after the edit: cvs edit keeps a copy of the file as it is then,
        // and unedit goes back to that copy. Without a change cvs would have nothing to revert and
        // would not ask.
        WriteFile(cvs.Path("main.c"), "int main = 2;\n");
    }
    // Also drops what the SetUp of a derived fixture added, such as CVS_RSH, so nothing leaks into
    // the next test of the same process.
    ~OrvixSetup() { platform::ChildEnvironment::Instance().Reset(); }

    std::vector<std::string> UneditArgv() const {
        return {ORVIX_CLI,  "exec",   "OrvixUnedit",     "--workspace",
                cvs.work(), "--file", cvs.Path("main.c")};
    }
    // cvs lists the people editing the file, so an empty result shows that the edit has ended.
    std::string Editors() const {
        return test::RunOk({"cvs", "-Q", "-d", cvs.root(), "editors", "main.c"}, cvs.work());
    }

    test::TempDir state;
    test::CvsFixture cvs{{{"main.c", "int main;\n"}}};
};

class UneditWithScriptTest : public ::testing::Test, public OrvixSetup {
protected:
    // orvix with standard input not a terminal, the box answered by the script.
    RunResult Unedit(const std::string& answer) {
        // The answer goes into the JSON unescaped, so it must hold no quote or backslash. "yes"
        // gives [{"messagebox": "*", "answer": "yes"}].
        WriteFile(state / "ui.json", R"([{"messagebox": "*", "answer": ")" + answer + R"("}])");
        std::vector<std::string> argv = UneditArgv();
        argv.insert(argv.end(), {"--ui-script", state / "ui.json"});
        return test::Run(argv);
    }
};

TEST_F(UneditWithScriptTest, YesRevertsTheFileAndEndsTheEdit) {
    const RunResult r = Unedit("yes");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr(std::string("question: ") + kQuestion)) << r.out;
    // The script's "yes" reaches cvs as the single letter "y", and the output shows it right after
    // the prompt, as a terminal would.
    EXPECT_THAT(r.out, HasSubstr(std::string(kQuestion) + "y\n")) << r.out;
    EXPECT_THAT(r.out, HasSubstr("***** CVS exited with code 0 [")) << r.out;
    EXPECT_EQ(ReadFile(cvs.Path("main.c")), "int main;\n");
    EXPECT_EQ(Editors(), "");
    // A terminal normally turns each "\n" into "\r\n" on output; none of that may show in what
    // orvix prints.
    EXPECT_THAT(r.out, Not(HasSubstr("\r")));
}

TEST_F(UneditWithScriptTest, NoKeepsTheChange) {
    const RunResult r = Unedit("no");
    // Declining is a normal answer: cvs ends by itself and the run counts as a success, unlike a
    // cancel.
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr(std::string(kQuestion) + "n\n")) << r.out;
    EXPECT_EQ(ReadFile(cvs.Path("main.c")), "int main = 2;\n");
}

// Cancel gives cvs no answer at all. The client is ended while it still waits, so the changed file
// must stay as it was.
TEST_F(UneditWithScriptTest, CancelStopsTheRun) {
    const RunResult r = Unedit("cancel");
    EXPECT_THAT(r.out, HasSubstr("***** CVS process killed! [")) << r.out;
    EXPECT_EQ(ReadFile(cvs.Path("main.c")), "int main = 2;\n");
}

class UneditOnATerminalTest : public test::PseudoTerminalTest, public OrvixSetup {};

TEST_F(UneditOnATerminalTest, TheTypedAnswerReachesCvsAndTheTerminalIsLeftAsItWas) {
    termios before{};
    // Read before orvix starts, as the state that the terminal must be back in at the end.
    ASSERT_EQ(::tcgetattr(keep_.get(), &before), 0);
    // orvix leads a session of its own with the terminal as its controlling terminal.
    platform::SpawnRequest request;
    request.argv = UneditArgv();
    request.terminal = slave_;
    request.group = platform::SpawnRequest::Group::NewSession;
    platform::ProcessHandle orvix;
    ASSERT_EQ(platform::Spawn(request, orvix), 0);

    std::string screen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The prompt may arrive in pieces, so the text is collected and searched as a whole. The
    // answer is typed only once the prompt is there, and the deadline turns a missing prompt into
    // a failure instead of a hang.
    while (screen.find(kQuestion) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        screen += Screen(100);
    ASSERT_THAT(screen, HasSubstr(kQuestion));
    Type("y\r"); // Enter, as a keyboard sends it
    ASSERT_TRUE(orvix.WaitFor(60000));
    // Picks up what orvix wrote between the last read and its end, the exit line among it.
    screen += Screen(100);
    EXPECT_EQ(orvix.ExitCode(), 0) << screen;
    EXPECT_THAT(screen, HasSubstr("***** CVS exited with code 0 [")) << screen;
    EXPECT_EQ(ReadFile(cvs.Path("main.c")), "int main;\n");
    EXPECT_EQ(Editors(), "");

    termios after{};
    ASSERT_EQ(::tcgetattr(keep_.get(), &after), 0);
    // Compared field by field, since whole structures could differ in padding bytes. A changed
    // c_lflag could leave the user's shell without echo or line editing.
    EXPECT_EQ(before.c_iflag, after.c_iflag);
    EXPECT_EQ(before.c_oflag, after.c_oflag);
    EXPECT_EQ(before.c_lflag, after.c_lflag);
    EXPECT_EQ(before.c_cflag, after.c_cflag);
    EXPECT_EQ(std::memcmp(before.c_cc, after.c_cc, sizeof before.c_cc), 0);
}

// An :ext: working copy whose CVS_RSH is the ssh stand-in: ssh's questions go through
// orvix-askpass to orvix's prompts, here the UI script's dialog 175 and message box.
class SshThroughOrvixTest : public ::testing::Test, public OrvixSetup {
protected:
    static constexpr const char* kPassword = "orvix-ssh-Secret-7";

    void SetUp() override {
        WriteFile(secrets / "password", kPassword);
        WriteFile(state / "known_hosts", "cvs.example.org\n");
        auto& environment = platform::ChildEnvironment::Instance();
        environment.Set("CVS_RSH", ORVIX_SSH_STANDIN);
        environment.Set("ORVIX_SSH_PASSWORD_FILE", secrets / "password");
        environment.Set("ORVIX_SSH_KNOWN_HOSTS", state / "known_hosts");
        environment.Unset("SSH_ASKPASS");
        // Undo the edit of the common set-up; the working copy talks to the host over ssh.
        test::RunOk({"cvs", "-Q", "-d", cvs.root(), "unedit", "main.c"}, cvs.work());
        // Back to the text of the first revision, so that the update simply takes the newer one.
        // With "int main = 2;" left in place it would run into a conflict with "int main = 3;".
        WriteFile(cvs.Path("main.c"), "int main;\n");
        // Only this working copy goes over ssh. The commit below names the plain repository path
        // with -d and so needs no login.
        WriteFile(cvs.Path("CVS/Root"), ":ext:tester@" + host + ":" + cvs.root() + "\n");
        const std::string other = cvs.CheckoutAgain("other");
        WriteFile(other + "/main.c", "int main = 3;\n");
        // Gives the update something to fetch: "int main = 3;" in main.c afterwards means that it
        // ran, "int main;" that it did not.
        test::RunOk({"cvs", "-Q", "-d", cvs.root(), "commit", "-m", "elsewhere", "main.c"}, other);
    }

    RunResult Update(const std::string& steps) {
        WriteFile(state / "ssh-ui.json", steps);
        return test::Run({ORVIX_CLI, "exec", "OrvixUpdate", "--workspace", cvs.work(), "--file",
                          cvs.Path("main.c"), "--show-status", "--ui-script",
                          state / "ssh-ui.json"});
    }
    // One step without the array's brackets, so that a test can put others before it. The password
    // is not escaped for JSON. Button "1" accepts the dialog and "2" cancels it.
    static std::string PasswordStep(const std::string& password, const std::string& button) {
        return R"({"dialog": "175", "set": {"1111": ")" + password + R"("}, "click": ")" + button +
               R"("})";
    }

    std::string host = "cvs.example.org";
    test::TempDir secrets;
};

TEST_F(SshThroughOrvixTest, ThePasswordTypedIntoTheLoginDialogLetsTheUpdateRun) {
    const RunResult r = Update("[" + PasswordStep(kPassword, "1") + "]");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr("question: password for tester@cvs.example.org's password:"))
        << r.out;
    EXPECT_EQ(ReadFile(cvs.Path("main.c")), "int main = 3;\n");
    // Not in the pane, the status lines or the questions orvix echoes.
    EXPECT_THAT(r.out, Not(HasSubstr(kPassword))) << r.out;
    EXPECT_THAT(r.out, Not(HasSubstr("not used")));
}

TEST_F(SshThroughOrvixTest, CancelInTheLoginDialogStopsTheUpdate) {
    const RunResult r = Update("[" + PasswordStep("typed-then-cancelled", "2") + "]");
    EXPECT_THAT(r.out, HasSubstr("***** CVS process killed! [")) << r.out;
    EXPECT_EQ(ReadFile(cvs.Path("main.c")), "int main;\n");
    EXPECT_THAT(r.out, Not(HasSubstr("typed-then-cancelled")));
}

TEST_F(SshThroughOrvixTest, WithoutAScriptOrATerminalThePasswordIsCancelled) {
    // Without --ui-script nothing can answer, so the question has to cancel itself rather than
    // wait for ever.
    const RunResult r = test::Run({ORVIX_CLI, "exec", "OrvixUpdate", "--workspace", cvs.work(),
                                   "--file", cvs.Path("main.c")});
    EXPECT_THAT(r.out, HasSubstr("(no terminal: cancelled)")) << r.out;
    EXPECT_THAT(r.out, HasSubstr("***** CVS process killed! [")) << r.out;
    EXPECT_EQ(ReadFile(cvs.Path("main.c")), "int main;\n");
    // The update did not happen: a failure, and the reason is given.
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_THAT(r.out, HasSubstr("Orvix: CVS was stopped because its question was cancelled."))
        << r.out;
}

TEST_F(SshThroughOrvixTest, AnUnknownHostIsAskedAboutFirst) {
    // Replaces the entry written by SetUp, which makes the host unknown. The script then answers
    // the host question first and the password second, in the order ssh asks.
    WriteFile(state / "known_hosts", "");
    const RunResult r =
        Update(R"([{"messagebox": "*", "answer": "yes"}, )" + PasswordStep(kPassword, "1") + "]");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr("Are you sure you want to continue connecting")) << r.out;
    EXPECT_EQ(ReadFile(cvs.Path("main.c")), "int main = 3;\n");

    // Emptied again so that the host is unknown for the second run too, whatever the first one
    // left there.
    WriteFile(state / "known_hosts", "");
    const RunResult refused = Update(R"([{"messagebox": "*", "answer": "no"}])");
    EXPECT_THAT(refused.out, HasSubstr("Host key verification failed.")) << refused.out;
    // The first run already updated main.c, so its text can't tell the two runs apart; the message
    // and the exit code do.
    EXPECT_NE(refused.exitCode, 0);
}

// The Wizard's "login" template against a real pserver, run interactive: cvs asks
// on the runner's pseudo-terminal and the Login dialog (175) answers; ~/.cvspass (in the
// test's HOME) gets the entry.
class WizardLoginTest : public ::testing::Test, public OrvixSetup {
protected:
    static constexpr const char* kPassword = "wizard-Login-5";

    void SetUp() override {
        server.AddUser("tester", kPassword);
        // A fatal failure here keeps the test body from running, so no login is tried against a
        // server without a port.
        ASSERT_FALSE(server.port().empty());
    }
    RunResult Login(const std::string& password) {
        // Two dialogs in turn: the steps under "do" fill in the Wizard (188), with "cvs -d ROOT
        // login" as the command, and click 1019; the Login dialog (175) then gets the password and
        // is accepted.
        WriteFile(state / "wizard.json",
                  R"([{"dialog": "188", "check": {"1055": true},
                      "do": [{"pick": {"1097": "<Workspace>"}},
                      {"select": {"1127": ["main.c"]}},
                      {"set": {"1082": "cvs -d )" +
                      server.Root("tester") + R"( login"}}, {"click": "1019"}]},
                      {"dialog": "175", "set": {"1111": ")" +
                      password + R"("}, "click": "1"}])");
        return test::Run({ORVIX_CLI, "exec", "OrvixWizard", "--workspace", cvs.work(),
                          "--ui-script", state / "wizard.json"});
    }

    // The base class is built first, so the repository exists when the server is given its path,
    // and it is removed only after the server is gone.
    test::Pserver server{cvs.root()};
};

TEST_F(WizardLoginTest, ThePasswordTypedIntoTheLoginDialogLogsIn) {
    const RunResult r = Login(kPassword);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr("question: password for CVS password:")) << r.out;
    EXPECT_THAT(r.out, Not(HasSubstr(kPassword))) << r.out;
    ASSERT_TRUE(test::FileExists(state / ".cvspass")) << r.out;
    EXPECT_THAT(ReadFile(state / ".cvspass"), HasSubstr(server.Root("tester")));
    // cvs stores the password scrambled, so its plain text must not be found in the file.
    EXPECT_THAT(ReadFile(state / ".cvspass"), Not(HasSubstr(kPassword)));
}

// The dialog is accepted here as well, so the login really reaches the server, and the refusal is
// cvs's own and not a cancelled question.
TEST_F(WizardLoginTest, AWrongPasswordGivesCvssOwnError) {
    const RunResult r = Login("not-it");
    EXPECT_THAT(r.out, HasSubstr("authorization failed")) << r.out;
    EXPECT_EQ(r.exitCode, 1) << r.out;
}

} // namespace
} // namespace orvix
