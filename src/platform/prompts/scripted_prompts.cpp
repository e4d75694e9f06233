/*
 * Answers questions from queues filled beforehand and records each question for later inspection.
 * A question is recorded and counted as open under the mutex, then the hook runs unlocked, then a
 * queued hold or the next queued answer decides the result. Boxes and passwords have separate
 * answer queues but share the holds, so a hold goes to whichever question takes it first.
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

void ScriptedPrompts::QueueHold(std::chrono::milliseconds limit) {
    std::lock_guard lock(mutex_);
    holds_.push_back(limit);
}

void ScriptedPrompts::OnQuestion(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

bool ScriptedPrompts::HoldIfQueued(std::unique_lock<std::mutex>& lock, Withdrawal* withdrawal) {
    if (holds_.empty())
        return false;
    const std::chrono::milliseconds limit = holds_.front();
    holds_.pop_front();
    if (!withdrawal)
        return false;
    bool withdrawn = false;
    // The mutex is released around Listen and Reset. Listen may run the listener at once, which
    // locks mutex_ and would deadlock on this thread; Reset waits for a running Withdraw, whose
    // listener may itself be waiting for mutex_.
    lock.unlock();
    Withdrawal::Subscription subscription = withdrawal->Listen([this, &withdrawn] {
        {
            std::lock_guard inner(mutex_);
            withdrawn = true;
        }
        changed_.notify_all();
    });
    lock.lock();
    changed_.wait_for(lock, limit, [&] { return withdrawn; });
    const bool result = withdrawn;
    lock.unlock();
    // The listener refers to the local withdrawn, so it must be gone before this function returns.
    subscription.Reset();
    lock.lock();
    if (result)
        ++withdrawn_;
    return result;
}

MessageAnswer ScriptedPrompts::ShowMessageBox(const MessageBoxRequest& request) {
    std::function<void()> hook;
    {
        std::lock_guard lock(mutex_);
        messages_.push_back(request);
        messages_.back().withdrawal = nullptr; // the asker's, gone after the question
        // Copied so that it can run without the lock and may itself call QueueAnswer for this very
        // question.
        hook = hook_;
        ++open_;
    }
    if (hook)
        hook();
    std::unique_lock lock(mutex_);
    MessageAnswer answer = MessageAnswer::Cancel;
    // Noted before HoldIfQueued takes the hold away. A held question leaves the answers alone:
    // with one hold and one Yes queued, the first box gives Cancel and the second Yes.
    const bool held = !holds_.empty();
    HoldIfQueued(lock, request.withdrawal);
    if (!held && !answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    --open_;
    return answer;
}

bool ScriptedPrompts::AskPassword(const std::string& name, std::string& password) {
    PasswordRequest request;
    request.name = name;
    return AskPasswordFor(request, password);
}

bool ScriptedPrompts::AskPasswordFor(const PasswordRequest& request, std::string& password) {
    std::function<void()> hook;
    {
        std::lock_guard lock(mutex_);
        passwordRequests_.push_back(request);
        passwordRequests_.back().withdrawal = nullptr;
        hook = hook_;
        ++open_;
    }
    if (hook)
        hook();
    std::unique_lock lock(mutex_);
    password.clear();
    const bool held = !holds_.empty();
    HoldIfQueued(lock, request.withdrawal);
    // Stays empty for a held question, an exhausted queue and a queued Cancel alike, and all three
    // return false.
    std::optional<std::string> next;
    if (!held && !passwords_.empty()) {
        next = std::move(passwords_.front());
        passwords_.pop_front();
    }
    --open_;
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
    std::vector<std::string> names;
    for (const PasswordRequest& request : passwordRequests_)
        names.push_back(request.name);
    return names;
}

std::vector<PasswordRequest> ScriptedPrompts::passwordRequests() const {
    std::lock_guard lock(mutex_);
    return passwordRequests_;
}

int ScriptedPrompts::withdrawnCount() const {
    std::lock_guard lock(mutex_);
    return withdrawn_;
}

int ScriptedPrompts::openCount() const {
    std::lock_guard lock(mutex_);
    return open_;
}

} // namespace orvix::platform
