// Gives a freshly started program's first window the run style asked for (minimised or
// maximised) once that window is mapped, and gives up after a time limit when none
// appears. The watcher owns one thread that polls the window list; destroying the watcher
// stops and joins it, so the caller's thread never waits for the program. Normal asks for
// nothing and starts no thread. The owner creates and destroys it on one thread.
#pragma once

#include "platform/window/window_types.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/types.h>
#include <thread>

namespace orvix::platform::window {

class RunStyleWatcher {
public:
    static constexpr std::chrono::milliseconds kGiveUpAfter{10000};

    // With a session, the windows of that session count too (what a launcher that exited
    // left running in the session its start made).
    RunStyleWatcher(pid_t pid, RunStyle style, std::chrono::milliseconds giveUpAfter = kGiveUpAfter,
                    pid_t session = -1);
    ~RunStyleWatcher();
    RunStyleWatcher(const RunStyleWatcher&) = delete;
    RunStyleWatcher& operator=(const RunStyleWatcher&) = delete;

    // The window the style was applied to, once it was; 0 before and after giving up.
    [[nodiscard]] WindowId AppliedTo() const { return applied_.load(); }
    // True once the watcher has applied the style or given up.
    [[nodiscard]] bool Finished() const { return finished_.load(); }

private:
    void Watch(pid_t pid, pid_t session, RunStyle style, std::chrono::milliseconds giveUpAfter);

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::atomic<WindowId> applied_{0};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

} // namespace orvix::platform::window
