/*
 * Controls one started program through its launch handle and its windows. Windows are looked up by
 * process id at each call and not cached, so any of them may vanish between the lookup and its
 * use. Closing goes through window requests and then a limited wait on the process, while
 * terminating acts on the process directly.
 */
#include "wincvs/process_info.h"

#include "platform/path_style.h"
#include "platform/window/client_windows.h"
#include "platform/window/window_commands.h"
#include "platform/window/window_system.h"

#include <string_view>

namespace orvix {

namespace {

platform::window::RunStyle RunStyleOf(int showCommand) {
    if (showCommand == platform::kShowMinimized)
        return platform::window::RunStyle::Minimized;
    if (showCommand == platform::kShowMaximized)
        return platform::window::RunStyle::Maximized;
    return platform::window::RunStyle::Normal;
}

} // namespace

CProcessInfo::CProcessInfo(platform::LaunchedProcess process, std::string file)
    : process_(std::move(process)), file_(std::move(file)) {
    // Reads process_, because the parameter process has already been moved from. A normal start
    // needs no watcher, so runStyle_ stays null.
    const auto style = RunStyleOf(process_.ShowCommand());
    if (style != platform::window::RunStyle::Normal)
        runStyle_ =
            std::make_unique<platform::window::RunStyleWatcher>(process_.ProcessId(), style);
}

CProcessInfo::~CProcessInfo() = default;

bool CProcessInfo::IsAlive(std::chrono::milliseconds wait) const {
    return process_.IsAlive(wait);
}

// Windows are activated in turn until a title matches; with no match, all of them have been tried.
// Signature "WinCvs" matches the title "wincvs - main" on its first six characters, and an empty
// signature matches the first window reached.
bool CProcessInfo::Activate(const std::string& signature) const {
    bool reached = false;
    for (platform::window::WindowId window :
         platform::window::FindProcessWindows(process_.ProcessId())) {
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

bool CProcessInfo::RequestCloseWindows() const {
    if (!IsAlive(std::chrono::milliseconds(0)))
        return false;
    // Checked before the lookup, so that an empty window list below means a program without
    // windows and not an unreachable display.
    if (!platform::window::GetWindowSystemStatus().available)
        return false;
    const auto windows = platform::window::FindProcessWindows(process_.ProcessId());
    // A program closed right after its start may not have mapped a window yet.
    if (windows.empty())
        return process_.RequestClose();
    bool sent = false;
    // The call stands left of the ||, so each window gets its request; the other way round, the
    // first success would skip the remaining windows.
    for (platform::window::WindowId window : windows)
        sent = platform::window::RequestCloseWindow(window) || sent;
    return sent;
}

bool CProcessInfo::CloseWindows() const {
    if (!IsAlive(std::chrono::milliseconds(0)))
        return true;
    // When no request went out there is nothing to wait for, but the program may have ended since
    // the first check, so it is asked once more.
    if (!RequestCloseWindows())
        return !IsAlive(std::chrono::milliseconds(0));
    return process_.WaitForExit(kEndWait);
}

bool CProcessInfo::Terminate() const {
    if (!IsAlive(std::chrono::milliseconds(0)))
        return true;
    process_.Terminate();
    return process_.WaitForExit(kEndWait);
}

} // namespace orvix
