// Requests to other programs' top-level windows. Each is sent and not waited for: the
// window manager (or the program) carries it out a moment later. False when nothing could
// be sent (no display, no such window). Any thread.
#pragma once

#include "platform/window/window_types.h"

namespace orvix::platform::window {

// Restores a minimised window and asks the window manager to make it the active window
// (_NET_ACTIVE_WINDOW, sent as a pager would, so that focus-stealing prevention lets it
// through). Without EWMH the window is mapped, raised and given the focus directly.
bool ActivateWindow(WindowId window);

// Asks the window to close: _NET_CLOSE_WINDOW through the window manager, or ICCCM's
// WM_DELETE_WINDOW to the program where no EWMH window manager runs. A program that offers
// neither is left alone.
bool RequestCloseWindow(WindowId window);

// ICCCM's WM_CHANGE_STATE to the iconic state.
bool MinimizeWindow(WindowId window);
// Adds _NET_WM_STATE_MAXIMIZED_VERT and _HORZ.
bool MaximizeWindow(WindowId window);

} // namespace orvix::platform::window
