// Output targets and prompts for the command tests: they record pane lines, status texts
// and IDE commands, and answer message boxes from a script.
#pragma once

#include "host/services/output_services.h"
#include "platform/prompts/prompts.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace orvix::test {

// Written to from the runner's threads as well; every accessor takes the lock.
class RecordingOutput final : public IOutputTarget {
public:
    RecordingOutput() { OutputServices::Attach(this); }
    ~RecordingOutput() override { OutputServices::Attach(nullptr); }
    RecordingOutput(const RecordingOutput&) = delete;
    RecordingOutput& operator=(const RecordingOutput&) = delete;

    bool HasPane() const override { return true; }
    void PaneOutputString(const std::string& text) override {
        std::lock_guard lock(mutex_);
        lines_.push_back(text.substr(0, text.size() - (text.ends_with('\n') ? 1 : 0)));
    }
    void SetStatusBarText(const std::string& text) override {
        std::lock_guard lock(mutex_);
        status_.push_back(text);
    }
    bool ExecuteCommand(const std::string& name, const std::string& arguments) override {
        std::lock_guard lock(mutex_);
        commands_.push_back(name + "(" + arguments + ")");
        return true;
    }

    std::vector<std::string> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    std::vector<std::string> Status() const {
        std::lock_guard lock(mutex_);
        return status_;
    }
    std::vector<std::string> Commands() const {
        std::lock_guard lock(mutex_);
        return commands_;
    }
    // All pane lines joined by "\n".
    std::string Pane() const {
        std::string text;
        for (const auto& line : Lines())
            text += line + "\n";
        return text;
    }
    // Count of pane lines that start with the text.
    int CountLinesStartingWith(const std::string& start) const {
        int n = 0;
        for (const auto& line : Lines())
            if (line.starts_with(start))
                ++n;
        return n;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::vector<std::string> status_;
    std::vector<std::string> commands_;
};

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
