// The real cvs on a pseudo-terminal of the runner: `cvs login` against a real pserver
// started by the test (our loopback listener running `cvs pserver`), with the password typed
// into the password prompt, and `~/.cvspass` in a HOME of the test's own.
#include "engine/cvs_glue.h"

#include "host/services/recording_target.h"
#include "platform/child_environment.h"
#include "platform/prompts/scripted_prompts.h"
#include "support/pserver.h"
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orvix {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr auto kLong = std::chrono::seconds(120);
constexpr const char* kPassword = "pserver-Secret-42";

class PtyCvsLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.AddUser("tester", kPassword);
        ASSERT_FALSE(server.port().empty());
        platform::ChildEnvironment::Instance().Set("HOME", home.path());
        previous_ = platform::SetPrompts(&prompts);
        glue.SetRunPause(std::chrono::milliseconds(1));
    }
    void TearDown() override {
        platform::SetPrompts(previous_);
        platform::ChildEnvironment::Instance().Reset();
    }

    std::string Root() const { return server.Root("tester"); }
    void Login() {
        glue.AddEntry("cvs -d " + Root() + " login", cvs.work());
        ASSERT_EQ(glue.Start(false, 0, false, false, true), 1);
        ASSERT_TRUE(glue.WaitUntilIdle(kLong));
    }

    test::CvsFixture cvs{{{"a.txt", "alpha\n"}}};
    test::Pserver server{cvs.root()};
    test::TempDir home;
    test::RecordingOutputTarget pane;
    platform::ScriptedPrompts prompts;
    CCvsGlue glue;

private:
    platform::IPrompts* previous_ = nullptr;
};

TEST_F(PtyCvsLoginTest, TheTypedPasswordLogsInAndIsRememberedScrambledOnly) {
    prompts.QueuePassword(kPassword);
    Login();
    EXPECT_THAT(prompts.passwordNames(), ElementsAre("CVS password:"));
    EXPECT_THAT(prompts.messages(), IsEmpty());
    EXPECT_EQ(pane.CountLinesStartingWith("***** CVS exited with code 0 ["), 1) << pane.Raw();
    const std::string cvspass = test::ReadFile(home / ".cvspass");
    EXPECT_THAT(cvspass, HasSubstr(":pserver:tester@127.0.0.1:" + server.port()));
    // Neither the pane, the status bar nor the password file holds it in the clear.
    EXPECT_THAT(pane.Raw(), Not(HasSubstr(kPassword)));
    for (const auto& status : pane.Status())
        EXPECT_THAT(status, Not(HasSubstr(kPassword)));
    EXPECT_THAT(cvspass, Not(HasSubstr(kPassword)));
}

// A password the server refuses brings the prompt back, saying so; the right one then logs
// in. The prompt shows cvs's own prompt and the root it logs in to.
TEST_F(PtyCvsLoginTest, ARefusedPasswordBringsThePromptBackSayingSo) {
    prompts.QueuePassword("not-the-password");
    prompts.QueuePassword(kPassword);
    Login();
    const auto requests = prompts.passwordRequests();
    ASSERT_EQ(requests.size(), 2u) << pane.Raw();
    EXPECT_FALSE(requests[0].refused);
    EXPECT_TRUE(requests[1].refused);
    for (const auto& request : requests) {
        EXPECT_EQ(request.clientPrompt, "CVS password:");
        EXPECT_EQ(request.cvsroot, Root());
    }
    EXPECT_THAT(pane.Raw(), HasSubstr("authorization failed")) << pane.Raw();
    EXPECT_EQ(pane.CountLinesStartingWith("***** CVS exited with code 0 ["), 1) << pane.Raw();
    EXPECT_EQ(glue.LastExitCode(), 0);
    EXPECT_THAT(test::ReadFile(home / ".cvspass"), HasSubstr(":pserver:tester@127.0.0.1:"));
}

// Cancel in the prompt that came back ends the login as a failure.
TEST_F(PtyCvsLoginTest, CancelAfterARefusalEndsTheLoginAsAFailure) {
    prompts.QueuePassword("not-the-password");
    prompts.QueuePassword(std::nullopt);
    Login();
    EXPECT_EQ(prompts.passwordRequests().size(), 2u) << pane.Raw();
    EXPECT_EQ(pane.CountLinesStartingWith("***** CVS process killed! ["), 1) << pane.Raw();
    EXPECT_EQ(glue.LastExitCode(), CCvsGlue::kQuestionUnansweredCode);
}

TEST_F(PtyCvsLoginTest, AWrongPasswordGivesCvssOwnError) {
    prompts.QueuePassword("not-the-password");
    Login();
    EXPECT_THAT(pane.Raw(), HasSubstr("authorization failed")) << pane.Raw();
    EXPECT_EQ(pane.CountLinesStartingWith("***** CVS exited with code 1 ["), 1) << pane.Raw();
    EXPECT_FALSE(test::FileExists(home / ".cvspass") &&
                 test::ReadFile(home / ".cvspass").find(server.port()) != std::string::npos);
}

// Without a terminal and without the protocol there is nowhere to ask: the client reads end
// of file at once and fails with its own message, instead of waiting unseen for ever.
TEST_F(PtyCvsLoginTest, OnAPlainRunTheClientFailsAtOnceWithItsOwnMessage) {
    glue.AddEntry("cvs -d " + Root() + " login", cvs.work());
    ASSERT_EQ(glue.Start(false, 0, false, false, false), 1);
    ASSERT_TRUE(glue.WaitUntilIdle(kLong)) << pane.Raw();
    EXPECT_THAT(prompts.passwordNames(), IsEmpty());
    EXPECT_THAT(prompts.messages(), IsEmpty());
    EXPECT_THAT(pane.Raw(), HasSubstr("CVS password:")) << pane.Raw();
    EXPECT_THAT(pane.Raw(), HasSubstr("authorization failed")) << pane.Raw();
    EXPECT_EQ(pane.CountLinesStartingWith("***** CVS exited with code 1 ["), 1) << pane.Raw();
}

TEST_F(PtyCvsLoginTest, CancelStopsTheLogin) {
    prompts.QueuePassword(std::nullopt);
    Login();
    EXPECT_EQ(pane.CountLinesStartingWith("***** CVS process killed! ["), 1) << pane.Raw();
}

} // namespace
} // namespace orvix
