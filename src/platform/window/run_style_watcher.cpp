/*
 * Polls from a background thread for the program's first window and sends it one minimise or
 * maximise request. The destructor sets the stop flag, wakes the thread and joins it, while
 * callers read the outcome through atomics.
 */
#include "platform/window/run_style_watcher.h"

#include "platform/window/client_windows.h"
#include "platform/window/window_commands.h"
#include "platform/window/window_system.h"

namespace orvix::platform::window {

namespace {
constexpr std::chrono::milliseconds kPollEvery{50};
}

RunStyleWatcher::RunStyleWatcher(pid_t pid, RunStyle style, std::chrono::milliseconds giveUpAfter,
                                 pid_t session) {
    if (style == RunStyle::Normal || pid <= 0) {
        finished_ = true;
        return;
    }
    thread_ = std::thread(
        [this, pid, session, style, giveUpAfter] { Watch(pid, session, style, giveUpAfter); });
}

RunStyleWatcher::~RunStyleWatcher() {
    {
        // The flag changes under the mutex, so the thread cannot miss the wake-up between testing
        // stop_ and going to sleep.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void RunStyleWatcher::Watch(pid_t pid, pid_t session, RunStyle style,
                            std::chrono::milliseconds giveUpAfter) {
    const auto deadline = std::chrono::steady_clock::now() + giveUpAfter;
    std::unique_lock lock(mutex_);
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
        // The window queries run unlocked, so the destructor can set stop_ while one is in
        // progress.
        lock.unlock();
        if (!GetWindowSystemStatus().available)
            break; // no window will ever be found
        WindowId first = 0;
        auto windows = FindProcessWindows(pid);
        if (windows.empty() && session > 0)
            windows = FindSessionWindows(session);
        if (!windows.empty())
            first = windows.front();
        if (first != 0) {
            const bool sent = style == RunStyle::Minimized ? MinimizeWindow(first)
                                                           : MaximizeWindow(first);
            // A request that could not be sent leaves applied_ at 0 and is not retried.
            if (sent)
                applied_ = first;
            break;
        }
        lock.lock();
        wake_.wait_for(lock, kPollEvery, [this] { return stop_; });
    }
    // Stored after applied_, so a caller that sees true also reads the final window id.
    finished_ = true;
}

} // namespace orvix::platform::window
