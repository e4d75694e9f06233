// Finding and reading the top-level client windows of other programs. A window belongs to
// a process when its owner is that process, one of its descendants (a wrapper script that
// starts the real program), or a member of the session the process leads. The owner is the
// window's _NET_WM_PID, else the pid of the X client that created it (X-Resource). Without
// an X display every function answers "nothing". Any thread; each call is a few round trips
// to the server and never waits for a window to appear.
#pragma once

#include "platform/window/window_types.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace orvix::platform::window {

// The managed top-level windows (_NET_CLIENT_LIST, oldest first). Without an EWMH window
// manager: the root window's children (or their children) that carry WM_STATE, else the
// mapped children that are not override-redirect.
std::vector<WindowId> ClientWindows();

// The client windows that belong to pid, in the order of ClientWindows.
std::vector<WindowId> FindProcessWindows(pid_t pid);

// The client windows whose owner is a member of the session with this id: what a program
// that led it left running when it ended (a launcher script that started the real client
// and exited), in the order of ClientWindows.
std::vector<WindowId> FindSessionWindows(pid_t session);

// The pid of the process that owns the window, as described above.
std::optional<pid_t> WindowOwner(WindowId window);

// _NET_WM_NAME (UTF-8), else WM_NAME (Latin-1, turned into UTF-8); empty when neither.
std::string WindowTitle(WindowId window);

// Minimised: _NET_WM_STATE_HIDDEN or ICCCM's iconic WM_STATE.
bool IsMinimized(WindowId window);
// Both _NET_WM_STATE_MAXIMIZED_VERT and _NET_WM_STATE_MAXIMIZED_HORZ.
bool IsMaximized(WindowId window);

// _NET_ACTIVE_WINDOW of the root window; 0 when none or unknown.
WindowId ActiveWindow();

// Whether process is ancestor itself or one of its descendants (through /proc).
bool IsSameOrDescendant(pid_t process, pid_t ancestor);

} // namespace orvix::platform::window
