// The answers to the environment requests a client sends in protocol mode. The runner's
// getEnv entry calls AnswerGetEnv; questions to the user are answered through the runner.
#pragma once

#include <optional>
#include <string>

namespace orvix {

class CCvsGlue;

// The value for the requested name, or none when there is none. "HOME" is always answered
// (empty when unset).
std::optional<std::string> AnswerGetEnv(const std::string& name, CCvsGlue& runner);

} // namespace orvix
