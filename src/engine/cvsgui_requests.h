// The answers to the environment requests a client sends in protocol mode, and to the
// questions a client asks on a pseudo-terminal or through ssh's askpass helper. The runner's
// getEnv entry calls AnswerGetEnv: "CVS_GETPASS..." asks for a password, "CVSLIB_YESNO" asks
// a yes/no question (both through the prompts, on the protocol reader thread; Cancel stops
// the client through the runner and fails the run), "HOME" and every other name are looked
// up in the environment our children get.
#pragma once

#include "platform/prompts/prompts.h"

#include <optional>
#include <string>

namespace orvix {

class CCvsGlue;

// The value for the requested name, or none when there is none. "HOME" is always answered
// (empty when unset).
std::optional<std::string> AnswerGetEnv(const std::string& name, CCvsGlue& runner);

// The same two questions for a client on a pseudo-terminal: "yes" or "no", and the
// password for the request. None after Cancel (which stops the client through the runner)
// or when the question was withdrawn.
std::optional<std::string> AskRunnerYesNo(const std::string& question, CCvsGlue& runner,
                                          platform::Withdrawal* withdrawal);
std::optional<std::string> AskRunnerPassword(const platform::PasswordRequest& request,
                                             CCvsGlue& runner);

// ssh's question through the askpass helper: its host-key question ("(yes/no...") in the
// Yes/No/Cancel box with ssh's text, answered "yes" or "no"; anything else (a password, a
// passphrase) in the password prompt. None after Cancel, which stops the client, or when
// withdrawn (the run ended).
std::optional<std::string> AskRunnerAskpass(const std::string& prompt, CCvsGlue& runner,
                                            platform::Withdrawal* withdrawal);

} // namespace orvix
