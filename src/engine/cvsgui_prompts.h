// The answers to a cvsgui client's environment requests: two names are questions to the
// user (a password and a yes/no question), "HOME" and every other name are looked up in
// the environment our children get. The same questions serve a client on a terminal of
// ours and ssh's askpass helper. The runner is reached through RequestHost, so the answers
// can be exercised without one.
#pragma once

#include "platform/prompts/prompts.h"

#include <cstddef>
#include <optional>
#include <string>

namespace orvix::cvsgui {

// What the answers need from the runner. Called on the thread that asks.
class RequestHost {
public:
    virtual ~RequestHost() = default;
    // The client's current question: its unfinished line (the last line of the run when
    // there is none).
    virtual std::string GetQuestionText() = 0;
    // The client's unfinished line alone (a prompt it wrote before it asked); may be empty.
    virtual std::string UnfinishedLine() { return {}; }
    // Stops the client that asked; true when it ended.
    virtual bool KillCurrent() = 0;
    // The question was cancelled or could not be answered: the run is a failure. Called
    // just before KillCurrent.
    virtual void QuestionUnanswered() {}
    // Withdrawn when the run ends or is stopped, so that its open question closes; may be
    // null. Valid while the host lives.
    virtual platform::Withdrawal* RunWithdrawal() { return nullptr; }
    // The CVSROOT of the run, without any password in it; empty when unknown.
    virtual std::string RunCvsroot() { return {}; }
    // True when a password for key was given before in this run (the client asks again:
    // the answer was not accepted).
    virtual bool AnsweredBefore(const std::string& key) {
        (void)key;
        return false;
    }
    // A password for key was given in this run.
    virtual void NoteAnswered(const std::string& key) { (void)key; }
};

inline constexpr const char* kPasswordRequest = "CVS_GETPASS"; // compared on its 11 characters
inline constexpr const char* kYesNoRequest = "CVSLIB_YESNO";
inline constexpr const char* kDefaultQuestion =
    "CVS is asking a question\nSee the console or output window to find out what it is.";
// A longer password is refused rather than cut.
inline constexpr std::size_t kMaxPasswordLength = 255;
inline constexpr const char* kPasswordTooLong =
    "The password is too long (256 characters or more): it was not sent and CVS was stopped.";
inline constexpr const char* kQuestionUnanswered =
    "CVS was stopped because its question was cancelled.";

// The value for the requested name, or none when there is none.
std::optional<std::string> AnswerRequest(const std::string& name, RequestHost& host);

// "yes", "no" or "abort" (after stopping the client).
std::string AskYesNo(RequestHost& host);
// The typed password; empty after Cancel (the client is then stopped).
std::string AskPassword(const std::string& name, RequestHost& host);

// A question in the Yes/No/Cancel box: "yes" or "no"; none after Cancel (the client is then
// stopped) or when the question was withdrawn (nothing happens then).
std::optional<std::string> AskYesNoQuestion(const std::string& question, RequestHost& host,
                                            platform::Withdrawal* withdrawal = nullptr);
// The password prompt for request (the run's CVSROOT is filled in when it has none; key,
// when not empty, tells a question that comes back after an answer). None after Cancel or
// a refused length (the client is stopped) or when withdrawn.
std::optional<std::string> AskPasswordQuestion(platform::PasswordRequest request,
                                               const std::string& key, RequestHost& host);

// ssh's host-key question ("... (yes/no/[fingerprint])? "), which wants a whole word.
inline bool IsSshYesNoQuestion(const std::string& text) {
    return text.find("(yes/no") != std::string::npos;
}

// ssh's prompt: a "(yes/no" question in the Yes/No/Cancel box ("yes" or "no"), anything
// else in the password prompt. None after Cancel (the client is then stopped) or when
// withdrawn (the run ended).
std::optional<std::string> AskSshQuestion(const std::string& prompt, RequestHost& host,
                                          platform::Withdrawal* withdrawal = nullptr);

} // namespace orvix::cvsgui
