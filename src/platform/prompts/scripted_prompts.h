// Prompts answered from a script, for tests: queued answers are handed out in order and
// every question is recorded. An exhausted queue answers Cancel. Thread-safe.
#pragma once

#include "platform/prompts/prompts.h"

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace orvix::platform {

class ScriptedPrompts final : public IPrompts {
public:
    // The next message box answer.
    void QueueAnswer(MessageAnswer answer);
    // The next password prompt: a password (OK) or none (Cancel).
    void QueuePassword(std::optional<std::string> password);
    // Called (outside the lock) whenever a question is asked, before it is answered.
    void OnQuestion(std::function<void()> hook);

    MessageAnswer ShowMessageBox(const MessageBoxRequest& request) override;
    bool AskPassword(const std::string& name, std::string& password) override;

    std::vector<MessageBoxRequest> messages() const;
    std::vector<std::string> passwordNames() const;

private:
    mutable std::mutex mutex_;
    std::deque<MessageAnswer> answers_;
    std::deque<std::optional<std::string>> passwords_;
    std::vector<MessageBoxRequest> messages_;
    std::vector<std::string> passwordNames_;
    std::function<void()> hook_;
};

} // namespace orvix::platform
