/*
 * Lets tests drive Qt dialogs offscreen and answer them from code. A test sets handlers or queues
 * answers first; a message box then passes its handler, is recorded, and takes the oldest queued
 * answer. One mutex guards the handlers, answers and records.
 */
#include "ide_test_support.h"

#include <QThread>

namespace orvix::ide::idetest {

QApplication& App() {
    // QApplication keeps references to argc and argv, so both must outlive it.
    static int argc = 3;
    static char name[] = "orvix-ide-test";
    static char platformFlag[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformFlag, platform, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

bool WaitUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        // One last check at the deadline counts a condition that has just come true.
        if (std::chrono::steady_clock::now() >= deadline)
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Remembers the automation it replaces; nested recorders must be destroyed in reverse order.
RecordingAutomation::RecordingAutomation() : previous_(platform::ui::SetUiAutomation(this)) {}

RecordingAutomation::~RecordingAutomation() {
    platform::ui::SetUiAutomation(previous_);
}

void RecordingAutomation::QueueAnswer(platform::MessageAnswer answer) {
    std::lock_guard lock(mutex_);
    answers_.push_back(answer);
}

void RecordingAutomation::OnDialog(std::function<bool(QDialog&)> handler) {
    std::lock_guard lock(mutex_);
    dialog_ = std::move(handler);
}

void RecordingAutomation::OnBox(std::function<void(const platform::MessageBoxRequest&)> handler) {
    std::lock_guard lock(mutex_);
    box_ = std::move(handler);
}

std::vector<platform::MessageBoxRequest> RecordingAutomation::boxes() const {
    std::lock_guard lock(mutex_);
    return boxes_;
}

bool RecordingAutomation::OnDialogShown(QDialog& dialog) {
    std::function<bool(QDialog&)> handler;
    {
        // The handler is copied and runs unlocked, so it may call QueueAnswer or OnDialog itself.
        std::lock_guard lock(mutex_);
        handler = dialog_;
    }
    return handler && handler(dialog);
}

std::optional<platform::MessageAnswer>
RecordingAutomation::OnMessageBox(const platform::MessageBoxRequest& request) {
    std::function<void(const platform::MessageBoxRequest&)> handler;
    {
        std::lock_guard lock(mutex_);
        handler = box_;
    }
    // Runs before the queue is read: an answer queued here into an empty queue serves this very
    // box.
    if (handler)
        handler(request);
    std::lock_guard lock(mutex_);
    boxes_.push_back(request);
    // With one answer queued, a second box gets nullopt but is still recorded.
    if (answers_.empty())
        return std::nullopt;
    const platform::MessageAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

} // namespace orvix::ide::idetest

// Leaks that are not ours: fontconfig keeps caches that it never frees, and Qt's font
// database loads it. LeakSanitizer asks for this list at start; other builds ignore it.
extern "C" const char* __lsan_default_suppressions();
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
