/*
 * Drives TerminalPrompts through a pseudo-terminal: the prompts use the slave side, while the test
 * types with Type and collects what is shown with Screen. A password request needs a second thread
 * because the test must see the prompt before it types; message boxes get their keys in advance.
 * The last test covers paths that give no terminal, where the prompts fall back to a refusal.
 */
#include "platform/prompts/terminal_prompts.h"
#include "platform/unique_fd.h"
#include "support/pseudo_terminal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

using namespace orvix::platform;

namespace {

using PtyTest = orvix::test::PseudoTerminalTest;

TEST_F(PtyTest, PasswordIsReadWithoutEcho) {
    TerminalPrompts prompts(slave_);
    std::string password;
    bool ok = false;
    // AskPassword blocks until a line is typed. The thread writes ok and password, so they may be
    // read only after join.
    std::thread asker([&] { ok = prompts.AskPassword("CVS_GETPASS", password); });
    // Wait for the prompt before typing, so that the echo is already off.
    std::string screen;
    // The prompt can arrive in pieces, hence the appending. The limit of 100 reads keeps a missing
    // prompt from looping forever.
    for (int i = 0; i < 100 && screen.find("password") == std::string::npos; ++i)
        screen += Screen();
    Type("topsecret\n");
    asker.join();
    // Picks up what appeared after the typing, so that an echoed password would be found below.
    screen += Screen();
    EXPECT_TRUE(ok);
    EXPECT_EQ(password, "topsecret");
    EXPECT_NE(screen.find("CVS is asking for password (CVS_GETPASS): "), std::string::npos);
    EXPECT_EQ(screen.find("topsecret"), std::string::npos);
}

struct AnswerCase {
    const char* name;
    MessageButtons buttons;
    const char* typed;
    MessageAnswer answer;
};

class TerminalAnswerTest : public PtyTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(TerminalAnswerTest, MessageBoxAnswers) {
    TerminalPrompts prompts(slave_);
    MessageBoxRequest request;
    request.text = "Overwrite the file?";
    request.buttons = GetParam().buttons;
    // Typed before the question is asked: the terminal holds the input until the prompt reads it,
    // so no second thread is needed.
    Type(GetParam().typed);
    EXPECT_EQ(prompts.ShowMessageBox(request), GetParam().answer);
    EXPECT_NE(Screen().find("Orvix: Overwrite the file?"), std::string::npos);
}

// Whole words and capitals count as well as single letters. In RetryAfterNonsense the "x" is
// passed over and the following "y" is taken; an empty line gives Yes for a YesNo box.
INSTANTIATE_TEST_SUITE_P(
    Keys, TerminalAnswerTest,
    ::testing::Values(
        AnswerCase{"Yes", MessageButtons::YesNoCancel, "y\n", MessageAnswer::Yes},
        AnswerCase{"NoWord", MessageButtons::YesNoCancel, "No\n", MessageAnswer::No},
        AnswerCase{"Cancel", MessageButtons::YesNoCancel, "c\n", MessageAnswer::Cancel},
        AnswerCase{"RetryAfterNonsense", MessageButtons::YesNo, "x\ny\n", MessageAnswer::Yes},
        AnswerCase{"EnterTakesDefault", MessageButtons::YesNo, "\n", MessageAnswer::Yes}),
    [](const auto& param) { return std::string(param.param.name); });

// The refusal must be one of the offered buttons: Cancel where the box has it, No for a plain
// YesNo box.
TEST(TerminalPrompts, WithoutTerminalEverythingIsCancel) {
    TerminalPrompts prompts("/nonexistent/tty");
    MessageBoxRequest request;
    request.buttons = MessageButtons::YesNoCancel;
    EXPECT_EQ(prompts.ShowMessageBox(request), MessageAnswer::Cancel);
    request.buttons = MessageButtons::YesNo;
    EXPECT_EQ(prompts.ShowMessageBox(request), MessageAnswer::No);
    // Starts non-empty to show that a failed request clears the caller's string instead of leaving
    // the old value.
    std::string password = "old";
    EXPECT_FALSE(prompts.AskPassword("CVS_GETPASS", password));
    EXPECT_TRUE(password.empty());
    // A file that is not a terminal is no terminal either.
    TerminalPrompts notTty("/dev/null");
    EXPECT_FALSE(notTty.AskPassword("CVS_GETPASS", password));
}

} // namespace
