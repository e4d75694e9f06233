// The answers to the environment requests a client sends in protocol mode, and to the
// questions a client asks on a pseudo-terminal. The runner's
// getEnv entry calls AnswerGetEnv: "CVS_GETPASS..." asks for a password, "CVSLIB_YESNO" asks
// a yes/no question (both through the prompts, on the protocol reader thread; Cancel stops
// the client through the runner), "HOME" and every other name are looked up in the
// environment our children get.
#pragma once

#include <optional>
#include <string>

namespace orvix {

class CCvsGlue;

// The value for the requested name, or none when there is none. "HOME" is always answered
// (empty when unset).
std::optional<std::string> AnswerGetEnv(const std::string& name, CCvsGlue& runner);

// The same two questions for a client on a pseudo-terminal: "yes", "no" or "abort", and the
// password for the prompt (empty after Cancel). Cancel stops the client through the runner.
std::string AskRunnerYesNo(CCvsGlue& runner);
std::string AskRunnerPassword(const std::string& prompt, CCvsGlue& runner);

// ssh's question through the askpass helper: its host-key question ("(yes/no...") in the
// Yes/No/Cancel box with ssh's text, answered "yes" or "no"; anything else (a password, a
// passphrase) in the password prompt. None after Cancel, which stops the client.
std::optional<std::string> AskRunnerAskpass(const std::string& prompt, CCvsGlue& runner);

} // namespace orvix
