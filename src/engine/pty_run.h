// The conversation with a client that runs on a pseudo-terminal of ours: what it writes is
// passed on with the terminal's carriage returns removed, and when it asks something it is
// answered through the user's prompts.
//
// The question rule: the client has left an unfinished line (text after the last line
// feed), has been silent for kQuestionDelay, and is blocked reading the terminal (a process
// of the terminal's foreground group waits in read(2) on it). A client that is merely quiet
// (a progress text such as "Connecting... " while it connects) is not asking. Where the
// system cannot tell whether the client reads, the silence alone counts, as a fallback.
// The question is the unfinished line, without what the client wrote before a pause in
// which it was not reading (the progress text). With the terminal's echo off it is a
// password; otherwise it is a yes/no question.
//
// The question is asked on a thread of its own while this one goes on reading: when the
// client ends, writes more or stops reading, the question is withdrawn and its prompt
// closes by itself. Before an answer is typed, whatever the terminal holds that the client
// has not read is thrown away, so that no answer ever reaches a later question.
//
// ConverseOnTerminal runs on the thread that started the client and returns only after the
// asking thread has ended.
#pragma once

#include "platform/prompts/prompts.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace orvix {

inline constexpr std::chrono::milliseconds kQuestionDelay{500};

// One question the client asks on its terminal.
struct TerminalQuestion {
    std::string prompt;     // the client's question: its unfinished line, trimmed
    bool password = false;  // the terminal's echo is off
    bool refused = false;   // the same password question came back after an answer
    platform::Withdrawal* withdrawal = nullptr; // set when the client ends or goes on
};

// What the conversation asks of the runner. Called on the asking thread.
class TerminalQuestions {
public:
    virtual ~TerminalQuestions() = default;
    // A yes/no question: "yes" or "no"; none after Cancel (the run is then being stopped)
    // or when the question was withdrawn.
    virtual std::optional<std::string> AskYesNo(const TerminalQuestion& question) = 0;
    // The typed password (the caller wipes it once sent); none as above.
    virtual std::optional<std::string> AskPassword(const TerminalQuestion& question) = 0;
};

struct TerminalConversation {
    int master = -1;                              // the pseudo-terminal's master; borrowed
    std::string slavePath;                        // its slave, for the probe and the flush
    pid_t client = -1;                            // leads the session on the terminal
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
