// Output targets and prompts for the command tests: they record pane lines, status texts
// and IDE commands, and answer message boxes from a script.
#pragma once

#include "host/services/recording_target.h"
#include "platform/prompts/prompts.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace orvix::test {

// The pane, status bar and IDE commands, recorded (also from the runner's threads).
using RecordingOutput = RecordingOutputTarget;

// Answers message boxes from a queue (default: No) and records what was asked.
class ScriptedPrompts final : public platform::IPrompts {
public:
    ScriptedPrompts() { previous_ = platform::SetPrompts(this); }
    ~ScriptedPrompts() override { platform::SetPrompts(previous_); }
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    void Answer(platform::MessageAnswer answer) {
        std::lock_guard lock(mutex_);
        answers_.push_back(answer);
    }
    std::vector<platform::MessageBoxRequest> Asked() const {
        std::lock_guard lock(mutex_);
        return asked_;
    }

    platform::MessageAnswer ShowMessageBox(const platform::MessageBoxRequest& request) override {
        std::lock_guard lock(mutex_);
        asked_.push_back(request);
        if (answers_.empty())
            return request.buttons == platform::MessageButtons::Ok ? platform::MessageAnswer::Ok
                                                                   : platform::MessageAnswer::No;
        auto answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    bool AskPassword(const std::string&, std::string& password) override {
        password.clear();
        return false;
    }

private:
    mutable std::mutex mutex_;
    platform::IPrompts* previous_ = nullptr;
    std::deque<platform::MessageAnswer> answers_;
    std::vector<platform::MessageBoxRequest> asked_;
};

} // namespace orvix::test
