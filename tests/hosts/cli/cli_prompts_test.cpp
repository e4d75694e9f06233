// The command-line host's answers: fixed answers, no terminal, and a pseudo-terminal that
// plays the user's terminal. Every question is echoed; a password never is.
#include "hosts/cli/cli_prompts.h"
#include "platform/posix/io.h"
#include "platform/unique_fd.h"
#include "support/pseudo_terminal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace orvix::cli {
namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using ::testing::HasSubstr;
using ::testing::Not;

// Where the questions are echoed, read back as text.
class EchoFile {
public:
    // The temporary file has no name to clean up: it is removed when the unique_ptr closes it.
    EchoFile() : file_(std::tmpfile(), &std::fclose) {}
    std::FILE* get() const { return file_.get(); }
    // The prompts write to the same stream, so it is flushed and rewound before reading; C streams
    // need such a step between writing and reading. The character is held in an int so that EOF
    // stays distinct from every byte value.
    std::string Text() const {
        std::fflush(file_.get());
        std::rewind(file_.get());
        std::string text;
        for (int c = std::fgetc(file_.get()); c != EOF; c = std::fgetc(file_.get()))
            text.push_back(static_cast<char>(c));
        return text;
    }

private:
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
};

struct FixedCase {
    const char* name;
    MessageButtons buttons;
    // Empty when neither option was given, which is not the same as false.
    std::optional<bool> answer; // --yes / --no
    MessageAnswer expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const FixedCase& c, std::ostream* os) {
    *os << c.name;
}

class WithoutTerminal : public ::testing::TestWithParam<FixedCase> {};

TEST_P(WithoutTerminal, AnswersAndEchoesTheQuestion) {
    const FixedCase& c = GetParam();
    EchoFile echo;
    // The empty string is the terminal's path: there is none, so nothing can be asked. The
    // interactive tests pass slave_ in its place.
    CliPrompts prompts(c.answer, nullptr, "", echo.get());
    EXPECT_EQ(prompts.ShowMessageBox({"Remove a.c?", "Orvix", c.buttons}), c.expected);
    EXPECT_EQ(echo.Text(), "question: Remove a.c?\n");
}

// Without a fixed answer the declining button is taken: No where there is one, otherwise Cancel,
// and Ok only when it stands alone. A fixed yes picks Yes or Ok. A fixed no cannot refuse a box
// that offers nothing but Ok.
INSTANTIATE_TEST_SUITE_P(
    Answers, WithoutTerminal,
    ::testing::Values(
        FixedCase{"YesNoIsNo", MessageButtons::YesNo, std::nullopt, MessageAnswer::No},
        FixedCase{"YesNoCancelIsNo", MessageButtons::YesNoCancel, std::nullopt, MessageAnswer::No},
        FixedCase{"OkIsOk", MessageButtons::Ok, std::nullopt, MessageAnswer::Ok},
        FixedCase{"OkCancelIsCancel", MessageButtons::OkCancel, std::nullopt,
                  MessageAnswer::Cancel},
        FixedCase{"YesAnswersYes", MessageButtons::YesNo, true, MessageAnswer::Yes},
        FixedCase{"YesAnswersYesWithCancel", MessageButtons::YesNoCancel, true, MessageAnswer::Yes},
        FixedCase{"NoAnswersNo", MessageButtons::YesNoCancel, false, MessageAnswer::No},
        FixedCase{"YesTakesOk", MessageButtons::OkCancel, true, MessageAnswer::Ok},
        FixedCase{"NoLeavesOkAnOk", MessageButtons::Ok, false, MessageAnswer::Ok}),
    [](const auto& row) { return std::string(row.param.name); });

// The fixed answer is yes here, and yet it does not stand in for a password. This suite can share
// its name with the fixture above because the parameterized tests run as Answers/WithoutTerminal.
TEST(WithoutTerminal, APasswordIsCancelledAndTheRequestEchoed) {
    EchoFile echo;
    CliPrompts prompts(true, nullptr, "", echo.get());
    std::string password = "old";
    EXPECT_FALSE(prompts.AskPassword("CVS_GETPASS:anna", password));
    EXPECT_EQ(echo.Text(), "question: password for CVS_GETPASS:anna (no terminal: cancelled)\n");
}

// The echo names what the password prompt shows: the client's prompt, the root, a refusal.
TEST(WithoutTerminal, APasswordRequestEchoesWhatThePromptShows) {
    EchoFile echo;
    CliPrompts prompts(std::nullopt, nullptr, "", echo.get());
    platform::PasswordRequest request;
    request.name = "CVS_GETPASS";
    request.clientPrompt = "CVS password:";
    request.cvsroot = ":pserver:anna@cvs.example.org:/cvsroot";
    request.refused = true;
    std::string password = "old";
    EXPECT_FALSE(prompts.AskPasswordFor(request, password));
    // The name comes first; the client's prompt, the root and the refusal follow in brackets,
    // joined by semicolons.
    EXPECT_EQ(echo.Text(), "question: password for CVS_GETPASS [CVS password:; CVSROOT: "
                           ":pserver:anna@cvs.example.org:/cvsroot; The answer given before was "
                           "not accepted. Try again.] (no terminal: cancelled)\n");
}

TEST(InteractiveTerminal, IsNoneWhenStandardInputIsNoTerminal) {
    if (isatty(STDIN_FILENO))
        GTEST_SKIP() << "standard input is a terminal";
    EXPECT_EQ(InteractiveTerminal(), "");
}

using OnTerminal = test::PseudoTerminalTest;

TEST_F(OnTerminal, APasswordIsAskedThereEchoedByNameAndNeverShown) {
    EchoFile echo;
    CliPrompts prompts(std::nullopt, nullptr, slave_, echo.get());
    std::string password;
    bool ok = false;
    // AskPassword blocks until a line is typed, so it runs on its own thread while this one plays
    // the user.
    std::thread asker([&] { ok = prompts.AskPassword("CVS_GETPASS:anna", password); });
    // Typing must wait until echo is off; earlier, the terminal itself would show the password and
    // the check of the screen would fail. If echo never goes off, an empty line is typed so that
    // join() can return.
    const bool quiet = WaitForEchoOff();
    if (quiet)
        Type("s3cr3t\n");
    else
        Type("\n");
    asker.join();
    // Asserted only after the join: leaving the function with a joinable std::thread would end the
    // whole test program.
    ASSERT_TRUE(quiet);
    EXPECT_TRUE(ok);
    EXPECT_EQ(password, "s3cr3t");
    EXPECT_EQ(echo.Text(), "question: password for CVS_GETPASS:anna\n");
    EXPECT_THAT(Screen(), Not(HasSubstr("s3cr3t")));
}

// A stop while the password prompt waits for a line ends the prompt at once, with the
// terminal's echo back on; later questions are cancelled without asking.
TEST_F(OnTerminal, AStopCancelsTheOpenPromptAndRestoresTheTerminal) {
    EchoFile echo;
    CliPrompts prompts(std::nullopt, nullptr, slave_, echo.get());
    platform::EventFd stop;
    prompts.SetStopDescriptor(stop.fd());
    // The password and ok start with the opposite of what is expected, so the checks prove that
    // the cancelled call set both.
    std::string password = "left over";
    std::atomic<bool> answered{false};
    bool ok = true;
    std::thread asker([&] {
        ok = prompts.AskPassword("CVS_GETPASS:anna", password);
        answered = true;
    });
    const bool quiet = WaitForEchoOff();
    stop.Signal();
    // Waits at most 500 times 10 ms, about five seconds, for the prompt to end by itself.
    for (int i = 0; i < 500 && !answered; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Read before the fallback line is typed, since that line would also end the prompt and make a
    // missed stop look like a success.
    const bool cancelled = answered.load();
    if (!cancelled)
        Type("\n"); // let the thread go before failing
    asker.join();
    ASSERT_TRUE(quiet);
    EXPECT_TRUE(cancelled) << "the prompt did not end on the stop";
    EXPECT_FALSE(ok);
    EXPECT_TRUE(password.empty());
    termios modes{};
    ASSERT_EQ(::tcgetattr(keep_.get(), &modes), 0);
    EXPECT_NE(modes.c_lflag & ECHO, 0u) << "echo stayed off";
    // Nothing is typed and the stop is still signalled, so this returns only if the prompt sees
    // the stop without waiting for input.
    EXPECT_EQ(prompts.ShowMessageBox({"Remove a.c?", "Orvix", MessageButtons::YesNo}),
              MessageAnswer::No);
    // stop is declared after prompts and so destroyed first; the prompts must let go of its
    // descriptor before that.
    prompts.SetStopDescriptor(-1);
}

TEST_F(OnTerminal, AQuestionIsAskedThereAndEchoed) {
    EchoFile echo;
    CliPrompts prompts(std::nullopt, nullptr, slave_, echo.get());
    // Typed ahead, so no thread is needed: the line waits in the terminal's input until the
    // question reads it.
    Type("y\n");
    EXPECT_EQ(prompts.ShowMessageBox({"Remove a.c?", "Orvix", MessageButtons::YesNo}),
              MessageAnswer::Yes);
    EXPECT_EQ(echo.Text(), "question: Remove a.c?\n");
    EXPECT_THAT(Screen(), HasSubstr("Orvix: Remove a.c?"));
}

TEST_F(OnTerminal, AFixedAnswerIsGivenWithoutAsking) {
    EchoFile echo;
    // A terminal is available here, but the fixed answer wins and the question must not appear on
    // it.
    CliPrompts prompts(false, nullptr, slave_, echo.get());
    EXPECT_EQ(prompts.ShowMessageBox({"Remove a.c?", "Orvix", MessageButtons::YesNoCancel}),
              MessageAnswer::No);
    EXPECT_THAT(Screen(), Not(HasSubstr("Remove")));
}

} // namespace
} // namespace orvix::cli
