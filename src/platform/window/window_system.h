// Whether the windows of other programs can be reached from this process. On X11 they
// can; on a Wayland session without XWayland, or without any display, they cannot, and
// every call of the window layer then does nothing. Any thread.
#pragma once

#include "platform/window/window_types.h"

namespace orvix::platform::window {

// Connects on first use (and again after the server dropped the connection).
WindowSystemStatus GetWindowSystemStatus();

// True while an EWMH window manager runs on the display.
bool WindowManagerSupportsEwmh();

} // namespace orvix::platform::window
