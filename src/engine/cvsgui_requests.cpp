/*
 * Connects the question functions to a running CCvsGlue. Each entry point builds a short-lived
 * RunnerHost on its stack, and the question code calls back through it to read the run's state,
 * record answers or stop the client.
 */
#include "engine/cvsgui_requests.h"

#include "engine/cvs_glue.h"
#include "engine/cvsgui_prompts.h"

#include <memory>

namespace orvix {

namespace {
// The runner as the answers see it.
class RunnerHost final : public cvsgui::RequestHost {
public:
    explicit RunnerHost(CCvsGlue& runner) : runner_(runner), withdrawal_(runner.RunWithdrawal()) {}
    platform::Withdrawal* RunWithdrawal() override { return withdrawal_.get(); }
    std::string GetQuestionText() override { return runner_.GetQuestionText(); }
    std::string UnfinishedLine() override { return runner_.UnfinishedLine(); }
    bool KillCurrent() override { return runner_.KillCurrent(); }
    void QuestionUnanswered() override { runner_.NoteQuestionUnanswered(); }
    std::string RunCvsroot() override { return runner_.CurrentCvsroot(); }
    // Asked again in the run, or a login run again because its password was refused.
    bool AnsweredBefore(const std::string& key) override {
        // The refused mark is tried first; when it is set, the key is not looked up at all.
        return runner_.TakeRefusedMark() || runner_.AnsweredBefore(key);
    }
    void NoteAnswered(const std::string& key) override { runner_.NoteAnswered(key); }

private:
    // Not owned: the runner must outlive the question.
    CCvsGlue& runner_;
    // RunWithdrawal hands out a bare pointer, which this share keeps valid until the host goes,
    // even if the runner lets go of its own.
    std::shared_ptr<platform::Withdrawal> withdrawal_; // the run's, kept while asking
};
} // namespace

std::optional<std::string> AnswerGetEnv(const std::string& name, CCvsGlue& runner) {
    RunnerHost host(runner);
    // Here the questions take their withdrawal from the host; the yes/no and askpass functions
    // below pass on the caller's, and with null the question cannot be withdrawn.
    return cvsgui::AnswerRequest(name, host);
}

std::optional<std::string> AskRunnerYesNo(const std::string& question, CCvsGlue& runner,
                                          platform::Withdrawal* withdrawal) {
    RunnerHost host(runner);
    return cvsgui::AskYesNoQuestion(question, host, withdrawal);
}

std::optional<std::string> AskRunnerPassword(const platform::PasswordRequest& request,
                                             CCvsGlue& runner) {
    RunnerHost host(runner);
    // The terminal's conversation tells a question that comes back itself.
    return cvsgui::AskPasswordQuestion(request, std::string(), host);
}

std::optional<std::string> AskRunnerAskpass(const std::string& prompt, CCvsGlue& runner,
                                            platform::Withdrawal* withdrawal) {
    RunnerHost host(runner);
    return cvsgui::AskSshQuestion(prompt, host, withdrawal);
}

} // namespace orvix
