// The answers to a cvsgui client's environment requests: two names are questions to the
// user (a password and a yes/no question), "HOME" and every other name are looked up in
// the environment our children get. The runner is reached through RequestHost, so the
// answers can be exercised without one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace orvix::cvsgui {

// What the answers need from the runner.
class RequestHost {
public:
    virtual ~RequestHost() = default;
    // The last complete non-empty line of the output followed by the unfinished line.
    virtual std::string GetQuestionText() = 0;
    // Stops the client that asked; true when it ended.
    virtual bool KillCurrent() = 0;
};

inline constexpr const char* kPasswordRequest = "CVS_GETPASS"; // compared on its 11 characters
inline constexpr const char* kYesNoRequest = "CVSLIB_YESNO";
inline constexpr const char* kDefaultQuestion =
    "CVS is asking a question\nSee the console or output window to find out what it is.";
// A longer password is refused rather than cut.
inline constexpr std::size_t kMaxPasswordLength = 255;
inline constexpr const char* kPasswordTooLong =
    "The password is too long (256 characters or more): it was not sent and CVS was stopped.";

// The value for the requested name, or none when there is none.
std::optional<std::string> AnswerRequest(const std::string& name, RequestHost& host);

// "yes", "no" or "abort" (after stopping the client).
std::string AskYesNo(RequestHost& host);
// The typed password; empty after Cancel (the client is then stopped).
std::string AskPassword(const std::string& name, RequestHost& host);

// ssh's host-key question ("... (yes/no/[fingerprint])? "), which wants a whole word.
inline bool IsSshYesNoQuestion(const std::string& text) {
    return text.find("(yes/no") != std::string::npos;
}

// ssh's prompt: a "(yes/no" question in the Yes/No/Cancel box ("yes" or "no"), anything
// else in the password prompt. None after Cancel (the client is then stopped).
std::optional<std::string> AskSshQuestion(const std::string& prompt, RequestHost& host);

} // namespace orvix::cvsgui
