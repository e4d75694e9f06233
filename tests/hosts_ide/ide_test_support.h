// What the GUI host's tests share: the offscreen application, waiting while the event loop
// runs, and an automation hook that answers message boxes and acts on dialogs.
#pragma once

#include "platform/ui/automation.h"

#include <QApplication>

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace orvix::ide::idetest {

QApplication& App();

// Runs the event loop until pred() holds or the (generous) time limit passes.
bool WaitUntil(const std::function<bool()>& pred,
               std::chrono::milliseconds limit = std::chrono::seconds(120));

// Records every message box; answers them from a queue (an empty queue leaves the answer to
// the box, which then answers as closed). Dialogs go to a handler. Installed for its lifetime.
class RecordingAutomation final : public platform::ui::IUiAutomation {
public:
    RecordingAutomation();
    ~RecordingAutomation() override;

    void QueueAnswer(platform::MessageAnswer answer);
    void OnDialog(std::function<bool(QDialog&)> handler);
    // Called on each message box before it is answered.
    void OnBox(std::function<void(const platform::MessageBoxRequest&)> handler);
    std::vector<platform::MessageBoxRequest> boxes() const;

    bool OnDialogShown(QDialog& dialog) override;
    std::optional<platform::MessageAnswer>
    OnMessageBox(const platform::MessageBoxRequest& request) override;

private:
    mutable std::mutex mutex_;
    std::deque<platform::MessageAnswer> answers_;
    std::vector<platform::MessageBoxRequest> boxes_;
    std::function<bool(QDialog&)> dialog_;
    std::function<void(const platform::MessageBoxRequest&)> box_;
    platform::ui::IUiAutomation* previous_;
};

} // namespace orvix::ide::idetest
