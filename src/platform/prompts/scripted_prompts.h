// Prompts answered from a script, for tests: queued answers are handed out in order and
// every question is recorded. An exhausted queue answers Cancel. A held answer keeps the
// question open until the asker withdraws it (or the hold times out, answering Cancel).
// Thread-safe.
#pragma once

#include "platform/prompts/prompts.h"

#include <chrono>
#include <condition_variable>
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
    // The next question (a box or a password) stays open until it is withdrawn.
    void QueueHold(std::chrono::milliseconds limit = std::chrono::seconds(60));
    // Called (outside the lock) whenever a question is asked, before it is answered.
    void OnQuestion(std::function<void()> hook);

    MessageAnswer ShowMessageBox(const MessageBoxRequest& request) override;
    bool AskPassword(const std::string& name, std::string& password) override;
    bool AskPasswordFor(const PasswordRequest& request, std::string& password) override;

    std::vector<MessageBoxRequest> messages() const;
    std::vector<std::string> passwordNames() const;
    std::vector<PasswordRequest> passwordRequests() const;
    // Questions that were withdrawn while held.
    int withdrawnCount() const;
    // Questions open right now.
    int openCount() const;

private:
    // True when a hold was queued for this question and it was withdrawn.
    bool HoldIfQueued(std::unique_lock<std::mutex>& lock, Withdrawal* withdrawal);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<MessageAnswer> answers_;
    std::deque<std::optional<std::string>> passwords_;
    std::deque<std::chrono::milliseconds> holds_;
    std::vector<MessageBoxRequest> messages_;
    std::vector<PasswordRequest> passwordRequests_;
    std::function<void()> hook_;
    int withdrawn_ = 0;
    int open_ = 0;
};

} // namespace orvix::platform
