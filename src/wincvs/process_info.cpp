/*
 * Follows a launched program through its life: whether it still runs, which windows it has, and
 * how to bring it forward, close it or kill it. A program counts as alive while its first process
 * runs or while anything is left in that process's session, so a launcher that starts another
 * program and exits is still followed. IsAlive holds that rule and the other methods build on it.
 * Closing goes from a polite request to a bounded wait; Terminate is the forceful way. The answers
 * are snapshots, as the program may end between two calls.
 */
#include "wincvs/process_info.h"

#include "platform/path_style.h"
#include "platform/window/client_windows.h"
#include "platform/window/window_commands.h"
#include "platform/window/window_system.h"

#include <csignal>
#include <string_view>
#include <thread>

namespace orvix {

namespace {

// Any show command other than minimized or maximized counts as Normal, for which the constructor
// starts no watcher.
platform::window::RunStyle RunStyleOf(int showCommand) {
    if (showCommand == platform::kShowMinimized)
        return platform::window::RunStyle::Minimized;
    if (showCommand == platform::kShowMaximized)
        return platform::window::RunStyle::Maximized;
    return platform::window::RunStyle::Normal;
}

// A program that ends within this time of its start, leaving nothing behind, ended at once.
constexpr std::chrono::seconds kAtOnce{5};
// How often the end of a session is looked for while it is waited for.
constexpr std::chrono::milliseconds kSessionPoll{20};

} // namespace

CProcessInfo::CProcessInfo(platform::LaunchedProcess process, std::string file)
    : process_(std::move(process)), file_(std::move(file)) {
    // Reads the member process_, since the parameter has already been moved from. For a normal
    // start runStyle_ stays null; otherwise the watcher gets both the process and the session id,
    // along with a time after which it gives up.
    const auto style = RunStyleOf(process_.ShowCommand());
    if (style != platform::window::RunStyle::Normal)
        runStyle_ = std::make_unique<platform::window::RunStyleWatcher>(
            process_.ProcessId(), style, platform::window::RunStyleWatcher::kGiveUpAfter,
            process_.SessionId());
}

// Defaulted here rather than in the class, so that the unique_ptr runStyle_ is destroyed where
// RunStyleWatcher is a complete type.
CProcessInfo::~CProcessInfo() = default;

// Waits up to wait for the end and returns true if something still runs by then. A wait of 0 just
// asks, without sleeping.
bool CProcessInfo::IsAlive(std::chrono::milliseconds wait) const {
    // Taken before the process is waited for, so both waits share one allowance. With a wait of
    // 1000 ms and a process that ends after 300 ms, the session gets the remaining 700 ms, not
    // another 1000. The last sleep can overrun the deadline by about one poll interval.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    if (process_.IsAlive(wait))
        return true;
    while (process_.SessionLives()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return true;
        std::this_thread::sleep_for(kSessionPoll);
    }
    return false;
}

// True only when asked within five seconds of the start. For a program that ended after 1 second
// the answer is true at 3 seconds but false at 6. The time is tested first, so a later call does
// not query the process at all.
bool CProcessInfo::EndedAtOnce() const {
    return std::chrono::steady_clock::now() - started_ < kAtOnce &&
           !IsAlive(std::chrono::milliseconds(0));
}

// While the first process runs, only its own windows are returned; the session is searched once
// that process has gone. An empty result can also mean a live program that has no window yet.
std::vector<platform::window::WindowId> CProcessInfo::Windows() const {
    if (process_.IsAlive(std::chrono::milliseconds(0)))
        return platform::window::FindProcessWindows(process_.ProcessId());
    if (process_.SessionLives())
        return platform::window::FindSessionWindows(process_.SessionId());
    return {};
}

// Activates the windows in turn and stops at the first whose title starts with signature, ignoring
// case: "tkcvs" matches "TkCVS 8". Without a match each window has been tried and the last one
// reached was activated last. The result says whether any window was reached, not whether the
// title matched. An empty signature matches the first window reached.
bool CProcessInfo::Activate(const std::string& signature) const {
    bool reached = false;
    for (platform::window::WindowId window : Windows()) {
        if (!platform::window::ActivateWindow(window))
            continue; // gone meanwhile
        reached = true;
        const std::string title = platform::window::WindowTitle(window);
        if (title.size() >= signature.size() &&
            platform::CompareNoCase(std::string_view(title).substr(0, signature.size()),
                                    signature) == 0)
            break;
    }
    return reached;
}

// Returns whether a request went out, not whether the program ended; CloseWindows does the
// waiting.
bool CProcessInfo::RequestCloseWindows() const {
    if (!IsAlive(std::chrono::milliseconds(0)))
        return false;
    // Checked before the window search, so without a window system the method gives up here and
    // the signals below, meant for a program with no window yet, are not sent.
    if (!platform::window::GetWindowSystemStatus().available)
        return false;
    const auto windows = Windows();
    // A program closed right after its start may not have mapped a window yet.
    if (windows.empty())
        return process_.RequestClose() || process_.SignalSession(SIGTERM);
    bool sent = false;
    // The request stands left of the || on purpose: the other way round, the first success would
    // short-circuit the rest and leave later windows unasked.
    for (platform::window::WindowId window : windows)
        sent = platform::window::RequestCloseWindow(window) || sent;
    return sent;
}

// True means the program is gone, including when it was gone before the call. False leaves it
// running, perhaps because it is asking the user something, and the caller may go on to Terminate.
bool CProcessInfo::CloseWindows() const {
    if (!IsAlive(std::chrono::milliseconds(0)))
        return true;
    // No request may have gone out because the program ended just after the check above, so look
    // once more instead of reporting failure. There is nothing to wait for here.
    if (!RequestCloseWindows())
        return !IsAlive(std::chrono::milliseconds(0));
    return !IsAlive(kEndWait);
}

bool CProcessInfo::Terminate() const {
    if (!IsAlive(std::chrono::milliseconds(0)))
        return true;
    // The session is killed only if terminating the process itself fails, as it may when that
    // process has ended and left others behind. SIGKILL cannot be caught or ignored.
    if (!process_.Terminate())
        process_.SignalSession(SIGKILL);
    // Waits for the session too, so a process left behind there makes the result false even if the
    // first one was terminated.
    return !IsAlive(kEndWait);
}

} // namespace orvix
