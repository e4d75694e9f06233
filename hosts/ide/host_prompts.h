// The prompts the GUI host gives its add-ins: the Qt message boxes and password dialog of
// the dialogs layer, shown on the UI thread whichever thread asks. While the UI thread is
// inside a call that waits for the add-in's threads without running the event loop
// (disconnecting an add-in stops and joins its run), a question from another thread could
// never be shown; during such a call (UiBlockedScope) those questions are answered as if the
// box had been closed, so that neither side waits for the other.
#pragma once

#include "dialogs/qt_prompts.h"
#include "platform/prompts/prompts.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace orvix::ide {

class HostPrompts final : public platform::IPrompts {
public:
    platform::MessageAnswer ShowMessageBox(const platform::MessageBoxRequest& request) override;
    bool AskPassword(const std::string& name, std::string& password) override;
    bool AskPasswordFor(const platform::PasswordRequest& request, std::string& password) override;

    // Number of questions answered without being shown since the start.
    int unansweredCount() const { return unanswered_; }

    class UiBlockedScope {
    public:
        explicit UiBlockedScope(HostPrompts& prompts);
        ~UiBlockedScope();
        UiBlockedScope(const UiBlockedScope&) = delete;
        UiBlockedScope& operator=(const UiBlockedScope&) = delete;

    private:
        HostPrompts& prompts_;
        std::mutex mutex_;
        std::condition_variable done_;
        bool finished_ = false;
        // Cancels the questions that were queued just before the scope began.
        std::thread canceller_;
    };

private:
    bool refuse() const;

    dialogs::QtPrompts qt_;
    std::atomic<int> blocked_{0};
    std::atomic<int> unanswered_{0};
};

} // namespace orvix::ide
