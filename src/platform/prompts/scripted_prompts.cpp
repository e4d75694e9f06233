/*
 * Answers prompts from two queues, one for message boxes and one for passwords, and records what
 * was asked. Each question is recorded and its answer taken in one locked step; then the hook
 * runs, and then the answer is returned.
 */
#include "platform/prompts/scripted_prompts.h"

namespace orvix::platform {

void ScriptedPrompts::QueueAnswer(MessageAnswer answer) {
    std::lock_guard lock(mutex_);
    answers_.push_back(answer);
}

void ScriptedPrompts::QueuePassword(std::optional<std::string> password) {
    std::lock_guard lock(mutex_);
    passwords_.push_back(std::move(password));
}

void ScriptedPrompts::OnQuestion(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

MessageAnswer ScriptedPrompts::ShowMessageBox(const MessageBoxRequest& request) {
    std::function<void()> hook;
    MessageAnswer answer = MessageAnswer::Cancel;
    {
        std::lock_guard lock(mutex_);
        messages_.push_back(request);
        // Copied so that it can run after the lock is released: a hook that queues answers or
        // reads messages() would otherwise deadlock. What it queues serves the next question, as
        // this answer is already taken.
        hook = hook_;
        if (!answers_.empty()) {
            answer = answers_.front();
            answers_.pop_front();
        }
    }
    if (hook)
        hook();
    return answer;
}

bool ScriptedPrompts::AskPassword(const std::string& name, std::string& password) {
    std::function<void()> hook;
    std::optional<std::string> next;
    {
        std::lock_guard lock(mutex_);
        passwordNames_.push_back(name);
        hook = hook_;
        if (!passwords_.empty()) {
            next = std::move(passwords_.front());
            passwords_.pop_front();
        }
    }
    if (hook)
        hook();
    password.clear();
    // An exhausted queue and a queued empty optional both end here as Cancel; a queued empty
    // string counts as OK.
    if (!next)
        return false;
    password.swap(*next);
    return true;
}

std::vector<MessageBoxRequest> ScriptedPrompts::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

std::vector<std::string> ScriptedPrompts::passwordNames() const {
    std::lock_guard lock(mutex_);
    return passwordNames_;
}

} // namespace orvix::platform
