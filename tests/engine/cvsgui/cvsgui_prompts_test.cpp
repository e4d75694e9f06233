/*
 * Checks how a client's request is answered, without starting a client. AnswerRequest takes a name
 * and either asks the user, through AskPassword or AskYesNo, or looks it up in the child
 * environment. FakeHost supplies the question text and counts the kills, ScriptedPrompts gives the
 * answers and PaneRecorder keeps what the user would see. Prompts, output target, environment and
 * settings are global, so the tests put back what they change.
 */
#include "engine/cmd_args.h"
#include "engine/cvsgui_prompts.h"
#include "host/services/output_services.h"
#include "platform/child_environment.h"
#include "platform/prompts/scripted_prompts.h"
#include "settings/settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace orvix;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Stands in for the running client: a kill is counted and reported as done, but nothing is
// stopped.
class FakeHost : public cvsgui::RequestHost {
public:
    std::string GetQuestionText() override { return question; }
    bool KillCurrent() override {
        ++kills;
        return true;
    }
    std::string question;
    int kills = 0;
};

class PaneRecorder : public IOutputTarget {
public:
    bool HasPane() const override { return true; }
    void PaneOutputString(const std::string& text) override { lines.push_back(text); }
    void SetStatusBarText(const std::string& text) override { status.push_back(text); }
    bool ExecuteCommand(const std::string&, const std::string&) override { return true; }
    // Kept apart so that a test can tell which of the two places a text went to.
    std::vector<std::string> lines, status;
};

class RequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = platform::SetPrompts(&prompts_);
        OutputServices::Attach(&pane_);
    }
    void TearDown() override {
        // The global target points at a member of this fixture, so it is detached before that
        // member is destroyed.
        OutputServices::Attach(nullptr);
        platform::SetPrompts(previous_);
    }
    platform::ScriptedPrompts prompts_;
    platform::IPrompts* previous_ = nullptr;
    PaneRecorder pane_;
    FakeHost host_;
};

TEST_F(RequestTest, NamesThatAreQuestions) {
    prompts_.QueuePassword(std::string("pw"));
    EXPECT_EQ(cvsgui::AnswerRequest("CVS_GETPASS", host_), "pw");
    prompts_.QueuePassword(std::string("pw2"));
    // For passwords, a name that begins with CVS_GETPASS is enough, and the prompt gets it in
    // full.
    EXPECT_EQ(cvsgui::AnswerRequest("CVS_GETPASS_anything", host_), "pw2");
    prompts_.QueueAnswer(platform::MessageAnswer::Yes);
    EXPECT_EQ(cvsgui::AnswerRequest("CVSLIB_YESNO", host_), "yes");
    EXPECT_THAT(prompts_.passwordNames(), ElementsAre("CVS_GETPASS", "CVS_GETPASS_anything"));
    EXPECT_EQ(host_.kills, 0);
}

TEST_F(RequestTest, NamesThatAreLookups) {
    auto& env = platform::ChildEnvironment::Instance();
    // Near misses of the special names: one letter short, one character too many and the wrong
    // case. They are ordinary variables and must not open a prompt; no answer is queued for one.
    env.Set("CVS_GETPAS", "short");
    env.Unset("CVSLIB_YESNO2");
    EXPECT_EQ(cvsgui::AnswerRequest("", host_), std::nullopt);
    EXPECT_EQ(cvsgui::AnswerRequest("CVS_GETPAS", host_), "short");
    EXPECT_EQ(cvsgui::AnswerRequest("CVSLIB_YESNO2", host_), std::nullopt);
    EXPECT_EQ(cvsgui::AnswerRequest("cvs_getpass", host_), std::nullopt);
    EXPECT_THAT(prompts_.passwordNames(), IsEmpty());
    EXPECT_THAT(prompts_.messages(), IsEmpty());
    env.Unset("CVS_GETPAS");
}

TEST_F(RequestTest, HomeFollowsTheHomeSetting) {
    auto& env = platform::ChildEnvironment::Instance();
    const auto saved = env.Get("HOME");
    const int savedUse = settings::CVSCvsUseEnvHome;
    const std::string savedHome = settings::CVSCvsHome;

    env.Set("HOME", "/home/at-connect");
    // Remembers the current HOME, so that ApplyHome can bring it back after the setting has
    // replaced it.
    CaptureHome();
    settings::CVSCvsUseEnvHome = 0;
    settings::CVSCvsHome = "/elsewhere";
    // A changed setting has no effect on the answer until ApplyHome is called.
    ApplyHome();
    EXPECT_EQ(cvsgui::AnswerRequest("HOME", host_), "/elsewhere");
    settings::CVSCvsUseEnvHome = 1; // switched on: the value from connection time
    ApplyHome();
    EXPECT_EQ(cvsgui::AnswerRequest("HOME", host_), "/home/at-connect");
    env.Unset("HOME");
    EXPECT_EQ(cvsgui::AnswerRequest("HOME", host_), ""); // unset HOME is an empty value

    settings::CVSCvsUseEnvHome = savedUse;
    settings::CVSCvsHome = savedHome;
    if (saved)
        env.Set("HOME", *saved);
    // Captures again after HOME is restored; otherwise later tests would get the made-up path back
    // from ApplyHome.
    CaptureHome();
}

TEST_F(RequestTest, QuestionTextOrTheFixedText) {
    prompts_.QueueAnswer(platform::MessageAnswer::No);
    prompts_.QueueAnswer(platform::MessageAnswer::No);
    // With no text from the client there is nothing to quote, so the fixed text is shown.
    host_.question = "";
    EXPECT_EQ(cvsgui::AskYesNo(host_), "no");
    host_.question = "last line\nOverwrite? ";
    EXPECT_EQ(cvsgui::AskYesNo(host_), "no");
    const auto messages = prompts_.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text,
              "CVS is asking a question\nSee the console or output window to find out what it is.");
    EXPECT_EQ(messages[1].text, "last line\nOverwrite? ");
}

TEST_F(RequestTest, CancelStopsTheClient) {
    prompts_.QueueAnswer(platform::MessageAnswer::Cancel);
    // The two cancelled prompts return different values, "abort" and an empty password, but each
    // asks the host to stop the client, which gives two kills.
    EXPECT_EQ(cvsgui::AskYesNo(host_), "abort");
    prompts_.QueuePassword(std::nullopt);
    EXPECT_EQ(cvsgui::AskPassword("CVS_GETPASS", host_), "");
    EXPECT_EQ(host_.kills, 2);
}

TEST_F(RequestTest, PasswordLengthLimit) {
    // 255 characters is the longest password accepted. One more is refused like a cancel: an empty
    // answer and a kill, plus a line in the pane giving the reason.
    prompts_.QueuePassword(std::string(255, 'p'));
    EXPECT_EQ(cvsgui::AskPassword("CVS_GETPASS", host_), std::string(255, 'p'));
    EXPECT_EQ(host_.kills, 0);

    prompts_.QueuePassword(std::string(256, 'q'));
    EXPECT_EQ(cvsgui::AskPassword("CVS_GETPASS", host_), "");
    EXPECT_EQ(host_.kills, 1);
    ASSERT_EQ(pane_.lines.size(), 1u);
    EXPECT_EQ(pane_.lines[0], std::string("Orvix: ") + cvsgui::kPasswordTooLong + "\n");
    // The refused password must not be shown; four of its letters in a row are enough to notice
    // it.
    for (const auto& line : pane_.lines)
        EXPECT_EQ(line.find("qqqq"), std::string::npos);
    EXPECT_THAT(pane_.status, IsEmpty());
}

} // namespace
