/*
 * Connects the engine's runner to the cvsgui prompts. Each function wraps the runner in a
 * short-lived RunnerHost, passes it to the matching cvsgui call and returns that call's result
 * unchanged. Through the host the prompts can read the question text and stop the client.
 */
#include "engine/cvsgui_requests.h"

#include "engine/cvs_glue.h"
#include "engine/cvsgui_prompts.h"

namespace orvix {

namespace {
// The runner as the answers see it.
class RunnerHost final : public cvsgui::RequestHost {
public:
    explicit RunnerHost(CCvsGlue& runner) : runner_(runner) {}
    std::string GetQuestionText() override { return runner_.GetQuestionText(); }
    bool KillCurrent() override { return runner_.KillCurrent(); }

private:
    // Borrowed: the host lives for one call and must not outlive the runner.
    CCvsGlue& runner_;
};
} // namespace

std::optional<std::string> AnswerGetEnv(const std::string& name, CCvsGlue& runner) {
    RunnerHost host(runner);
    return cvsgui::AnswerRequest(name, host);
}

std::string AskRunnerYesNo(CCvsGlue& runner) {
    RunnerHost host(runner);
    return cvsgui::AskYesNo(host);
}

std::string AskRunnerPassword(const std::string& prompt, CCvsGlue& runner) {
    RunnerHost host(runner);
    return cvsgui::AskPassword(prompt, host);
}

std::optional<std::string> AskRunnerAskpass(const std::string& prompt, CCvsGlue& runner) {
    RunnerHost host(runner);
    return cvsgui::AskSshQuestion(prompt, host);
}

} // namespace orvix
