// Login and Logout of the current file's CVSROOT against a real cvs pserver, and the login
// offered when a run fails for want of one, followed by the run once more.
#include "orvix_exec_fixture.h"
#include "support/pserver.h"

#include <gmock/gmock.h>

namespace orvix {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kPassword = "login-Test-7";

// The working copy talks to the repository through the pserver: every CVS/Root names it.
class OrvixLoginTest : public OrvixExecTest {
protected:
    void SetUp() override {
        OrvixExecTest::SetUp();
        ASSERT_FALSE(server.port().empty());
        server.AddWorkingUser("tester", kPassword);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(cvs.work()))
            if (entry.path().filename() == "Root" && entry.path().parent_path().filename() == "CVS")
                WriteFile(entry.path(), server.Root("tester") + "\n");
    }

    RunResult ExecScript(const std::string& command, const std::string& script) {
        WriteFile(state / "ui.json", script);
        return Exec(command, cvs.Path("main.c"), {"--ui-script", state / "ui.json"});
    }
    static std::string PasswordStep(const std::string& password) {
        return R"({"dialog": "175", "set": {"1111": ")" + password + R"("}, "click": "1"})";
    }
    std::string CvsPass() const {
        return FileExists(state / ".cvspass") ? ReadFile(state / ".cvspass") : std::string();
    }

    test::Pserver server{cvs.root()};
};

TEST_F(OrvixLoginTest, LoginAsksForThePasswordAndLogoutForgetsIt) {
    const RunResult in = ExecScript("OrvixLogin", "[" + PasswordStep(kPassword) + "]");
    EXPECT_EQ(in.exitCode, 0) << in.out;
    EXPECT_THAT(in.out, HasSubstr(" -d " + server.Root("tester") + " login (in directory \"" +
                                  cvs.work() + "\")"))
        << in.out;
    EXPECT_THAT(in.out, Not(HasSubstr(kPassword)));
    EXPECT_THAT(CvsPass(), HasSubstr(server.Root("tester").substr(std::string(":pserver:").size())))
        << CvsPass();
    EXPECT_THAT(CvsPass(), Not(HasSubstr(kPassword)));
    // Logged in, a run needs no question.
    EXPECT_THAT(ExecOk("OrvixStatus", cvs.Path("main.c")), HasSubstr("Up-to-date"));

    const RunResult out = Exec("OrvixLogout", cvs.Path("main.c"));
    EXPECT_EQ(out.exitCode, 0) << out.out;
    EXPECT_THAT(out.out, HasSubstr(" logout (in directory")) << out.out;
    EXPECT_THAT(CvsPass(), Not(HasSubstr("127.0.0.1:" + server.port()))) << CvsPass();
}

TEST_F(OrvixLoginTest, AWrongPasswordIsCvssErrorAndOffersNoSecondLogin) {
    const RunResult r = ExecScript("OrvixLogin", "[" + PasswordStep("not-it") + "]");
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_THAT(r.out, HasSubstr("authorization failed")) << r.out;
    EXPECT_THAT(r.out, Not(HasSubstr("question: Log in to"))) << r.out;
}

// Without a password, and with a wrong one remembered: cvs refuses the update, Orvix asks
// to log in, logs in and updates.
class RetryAfterLogin : public OrvixLoginTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RetryAfterLogin, YesLogsInAndRunsTheCommandAgain) {
    // A password that is no longer right, as a login before a change of it leaves.
    if (GetParam())
        WriteFile(state / ".cvspass", "/1 " + server.Root("tester") + " Aw0rong\n");
    CommitElsewhere("main.c", "int main = 2;\n");
    const RunResult r = ExecScript("OrvixUpdate", R"([{"messagebox": "*", "answer": "yes"}, )" +
                                                      PasswordStep(kPassword) + "]");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr(GetParam() ? "authorization failed" : "try \"cvs login\""))
        << r.out;
    EXPECT_THAT(r.out, HasSubstr("question: Log in to " + server.Root("tester") + "?")) << r.out;
    EXPECT_THAT(r.out, HasSubstr("U main.c")) << r.out;
    EXPECT_EQ(ReadFile(cvs.Path("main.c")), "int main = 2;\n");
    EXPECT_THAT(r.out, Not(HasSubstr(kPassword)));
}

TEST_P(RetryAfterLogin, NoLeavesTheFailedRun) {
    if (GetParam())
        WriteFile(state / ".cvspass", "/1 " + server.Root("tester") + " Aw0rong\n");
    const RunResult r = ExecScript("OrvixUpdate", R"([{"messagebox": "*", "answer": "no"}])");
    EXPECT_NE(r.exitCode, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr("question: Log in to " + server.Root("tester") + "?")) << r.out;
    EXPECT_THAT(r.out, Not(HasSubstr(" login (in directory"))) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Passwords, RetryAfterLogin, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "Wrong" : "None"; });

// A root without a password server needs no login: nothing runs.
TEST_F(OrvixExecTest, LoginOnALocalRootSaysNoLoginIsNeeded) {
    for (const char* command : {"OrvixLogin", "OrvixLogout"}) {
        const RunResult r = Exec(command, cvs.Path("main.c"));
        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_THAT(r.out, HasSubstr("is needed for " + cvs.root() +
                                     ": only pserver roots take a password."))
            << r.out;
        EXPECT_THAT(r.out, Not(HasSubstr("(in directory"))) << r.out;
    }
}

} // namespace
} // namespace orvix
