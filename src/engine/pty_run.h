// The conversation with a client that runs on a pseudo-terminal of ours: what it writes is
// passed on with the terminal's carriage returns removed, and when it asks something it is
// answered through the user's prompts.
//
// A question is an unfinished line (text after the last line feed) followed by silence
// while the client is still alive. On a terminal a program's output is line-buffered, so
// text without a line end stays only when the program flushed it on purpose, which is what
// a prompt does before it reads. kQuestionDelay of silence tells a prompt from a line that
// is still being written: far longer than the gaps inside one burst of output (well under a
// millisecond, tens of milliseconds on a loaded machine), and short enough that the box
// appears while the user is still looking for it. With the terminal's echo off the question
// is a password; otherwise it is a yes/no question.
//
// ConverseOnTerminal runs on one thread (the redirector's reader) and blocks in the prompts
// while they are open; the client's output waits in the terminal meanwhile.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace orvix {

inline constexpr std::chrono::milliseconds kQuestionDelay{500};

// What the conversation asks of the runner.
class TerminalQuestions {
public:
    virtual ~TerminalQuestions() = default;
    // "yes", "no", or "abort" after the run was stopped (Cancel).
    virtual std::string AskYesNo() = 0;
    // The typed password (the caller wipes it once sent); empty after Cancel, when the run
    // has been stopped.
    virtual std::string AskPassword(const std::string& prompt) = 0;
};

struct TerminalConversation {
    int master = -1;                              // the pseudo-terminal's master; borrowed
    int pidfd = -1;                               // becomes readable when the client ends; borrowed
    std::function<void(std::string_view)> output; // the client's text, CRs removed
    std::function<void(const std::string&)> error; // a system error text
    std::function<bool()> clientAlive;             // not ended yet
    TerminalQuestions* questions = nullptr;        // none: nothing is answered
    std::chrono::milliseconds questionDelay = kQuestionDelay;
};

// Reads the client's terminal until it is closed, or until the client has ended and what
// is left is read (for at most a second more, in case a grandchild holds the terminal).
void ConverseOnTerminal(const TerminalConversation& conversation);

// What a yes/no answer is typed as: ssh's own questions want the whole word, other
// programs (cvs) take its first letter.
std::string TypedAnswer(const std::string& question, bool yes);

} // namespace orvix
