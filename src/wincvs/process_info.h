// CProcessInfo is one graphical CVS client the add-in started: a session. It holds the
// program through its launch handle (so no call ever reaches a process that reused its
// pid), the file text it was started with, and while the program's first window is
// awaited, the watcher that gives that window its run style. Deleting it leaves the
// program running. Owned by CProcessManager; used on the IDE's thread.
#pragma once

#include "platform/launch_process.h"
#include "platform/window/run_style_watcher.h"

#include <chrono>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace orvix {

class CProcessInfo {
public:
    // How long closing and terminating wait for the program to end.
    static constexpr std::chrono::milliseconds kEndWait{1000};

    CProcessInfo(platform::LaunchedProcess process, std::string file);
    ~CProcessInfo();
    CProcessInfo(const CProcessInfo&) = delete;
    CProcessInfo& operator=(const CProcessInfo&) = delete;

    // The file text exactly as it was placed on the command line (quoted when it holds a
    // blank); empty for a start without a file.
    [[nodiscard]] const std::string& File() const { return file_; }
    [[nodiscard]] pid_t ProcessId() const { return process_.ProcessId(); }

    // Still running after waiting up to wait: the program, or, once it has ended, what it
    // left running in the session it led (a launcher script that started the real client
    // and exited).
    [[nodiscard]] bool IsAlive(std::chrono::milliseconds wait) const;
    // Ended right after its start and left nothing in its session: a client that detached
    // itself from what the add-in started cannot be found again.
    [[nodiscard]] bool EndedAtOnce() const;

    // Brings the program's top-level windows forward, restoring minimised ones, and stops
    // at the first whose title begins with signature (ignoring letter case), so that the
    // main window ends up in front. False when no window could be reached.
    bool Activate(const std::string& signature) const;

    // Asks the program to close (RequestCloseWindows) and waits up to kEndWait; true when
    // the program has ended.
    bool CloseWindows() const;
    // Sends the requests only: to each top-level window, or SIGTERM to a program that has
    // no window (yet) on a display we reach. Without X11 nothing is sent. True when a
    // request went out.
    bool RequestCloseWindows() const;

    // Ends the program at once (SIGKILL: it is not ours to reap, so no exit code can be
    // handed to anybody) and waits up to kEndWait; true when it has ended.
    bool Terminate() const;

private:
    // The program's windows, or those of its session once it has ended.
    [[nodiscard]] std::vector<platform::window::WindowId> Windows() const;

    platform::LaunchedProcess process_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::string file_;
    std::unique_ptr<platform::window::RunStyleWatcher> runStyle_;
};

} // namespace orvix
