#include "host_prompts.h"

#include "platform/ui/message_box.h"
#include "platform/ui/ui_thread.h"

namespace orvix::ide {

bool HostPrompts::refuse() const {
    return blocked_.load() > 0 && !platform::ui::IsUiThread();
}

platform::MessageAnswer HostPrompts::ShowMessageBox(const platform::MessageBoxRequest& request) {
    if (refuse()) {
        ++unanswered_;
        return platform::ui::ClosedAnswer(request.buttons);
    }
    return qt_.ShowMessageBox(request);
}

bool HostPrompts::AskPassword(const std::string& name, std::string& password) {
    if (refuse()) {
        ++unanswered_;
        password.clear();
        return false;
    }
    return qt_.AskPassword(name, password);
}

bool HostPrompts::AskPasswordFor(const platform::PasswordRequest& request, std::string& password) {
    if (refuse()) {
        ++unanswered_;
        password.clear();
        return false;
    }
    return qt_.AskPasswordFor(request, password);
}

HostPrompts::UiBlockedScope::UiBlockedScope(HostPrompts& prompts) : prompts_(prompts) {
    ++prompts_.blocked_;
    // A question that passed the check just before the count went up is still queued for
    // the UI thread: cancel the queue now and then until the scope ends.
    canceller_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        do {
            platform::ui::CancelUiRequests();
        } while (
            !done_.wait_for(lock, std::chrono::milliseconds(20), [this] { return finished_; }));
    });
}

HostPrompts::UiBlockedScope::~UiBlockedScope() {
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    done_.notify_all();
    canceller_.join();
    --prompts_.blocked_;
}

} // namespace orvix::ide
