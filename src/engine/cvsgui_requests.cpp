#include "engine/cvsgui_requests.h"

#include "platform/child_environment.h"

namespace orvix {

std::optional<std::string> AnswerGetEnv(const std::string& name, CCvsGlue&) {
    if (name.empty())
        return std::nullopt;
    auto value = platform::ChildEnvironment::Instance().Get(name);
    if (name == "HOME")
        return value.value_or(std::string());
    return value;
}

} // namespace orvix
