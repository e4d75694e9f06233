/*
 * Routes questions to the installed prompts and lets an open question be withdrawn. MessageBox
 * goes through Prompts, which picks the installed object or, while none is set, a built-in one
 * that answers without asking. A Withdrawal keeps its listeners in a list under a recursive mutex.
 * A Subscription removes its entry by id and points back at the Withdrawal, which must therefore
 * outlive it.
 */
#include "platform/prompts/prompts.h"

#include <atomic>
#include <utility>

namespace orvix::platform {

namespace {
class NoPrompts final : public IPrompts {
public:
    MessageAnswer ShowMessageBox(const MessageBoxRequest& request) override {
        // Answers as a closed box would: an Ok box can only say Ok, and a YesNo box has no Cancel,
        // so it gets No.
        switch (request.buttons) {
        case MessageButtons::Ok:
            return MessageAnswer::Ok;
        case MessageButtons::YesNo:
            return MessageAnswer::No;
        default:
            return MessageAnswer::Cancel;
        }
    }
    bool AskPassword(const std::string&, std::string& password) override {
        password.clear();
        return false;
    }
};

NoPrompts gNoPrompts;
std::atomic<IPrompts*> gPrompts{nullptr};
} // namespace

// ---- Withdrawal -----------------------------------------------------------------------

void Withdrawal::Withdraw() {
    std::lock_guard lock(mutex_);
    if (withdrawn_)
        return;
    withdrawn_ = true;
    // The flag is set before the listeners run, so a second Withdraw returns early and a listener
    // that calls IsWithdrawn gets true; the recursive mutex allows that call.
    for (const Listener& listener : listeners_)
        listener.fn();
}

bool Withdrawal::IsWithdrawn() const {
    std::lock_guard lock(mutex_);
    return withdrawn_;
}

Withdrawal::Subscription Withdrawal::Listen(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    // A listener that comes late is run here and never stored. The empty subscription it gets has
    // no owner, so its Reset does nothing.
    if (withdrawn_) {
        fn();
        return {};
    }
    Subscription subscription;
    subscription.owner_ = this;
    subscription.id_ = nextId_++;
    listeners_.push_back({subscription.id_, std::move(fn)});
    return subscription;
}

Withdrawal::Subscription::Subscription(Subscription&& other) noexcept
    : owner_(std::exchange(other.owner_, nullptr)), id_(other.id_) {}

Withdrawal::Subscription& Withdrawal::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // The old entry is removed before owner_ and id_ are overwritten, or it would stay in the
        // list with nothing left to remove it.
        Reset();
        owner_ = std::exchange(other.owner_, nullptr);
        id_ = other.id_;
    }
    return *this;
}

void Withdrawal::Subscription::Reset() {
    if (!owner_)
        return;
    std::lock_guard lock(owner_->mutex_);
    owner_->listeners_.remove_if([this](const Listener& l) { return l.id == id_; });
    owner_ = nullptr;
}

// ---- the prompts ----------------------------------------------------------------------

IPrompts* SetPrompts(IPrompts* prompts) {
    return gPrompts.exchange(prompts);
}

IPrompts& Prompts() {
    IPrompts* p = gPrompts.load();
    return p ? *p : gNoPrompts;
}

MessageAnswer MessageBox(const std::string& text, MessageButtons buttons, MessageIcon icon,
                         const std::string& caption) {
    MessageBoxRequest request;
    request.text = text;
    request.caption = caption;
    request.buttons = buttons;
    request.icon = icon;
    return Prompts().ShowMessageBox(request);
}

std::string PasswordRequestDetails(const PasswordRequest& request) {
    std::string text;
    auto line = [&text](const std::string& part) {
        if (!text.empty())
            text += '\n';
        text += part;
    };
    if (!request.clientPrompt.empty())
        line(request.clientPrompt);
    if (!request.cvsroot.empty())
        line("CVSROOT: " + request.cvsroot);
    if (request.refused)
        line("The answer given before was not accepted. Try again.");
    return text;
}

} // namespace orvix::platform
