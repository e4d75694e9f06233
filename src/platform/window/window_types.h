// Plain types of the window layer, shared by its headers; no X include.
#pragma once

#include <cstdint>
#include <string>

namespace orvix::platform::window {

// An X window id. 0 is none.
using WindowId = std::uint32_t;

// How a program's first window should appear once it maps.
enum class RunStyle { Normal, Minimized, Maximized };

// Whether this process can reach windows at all, and the reason in words when not
// ("no X display: DISPLAY is not set", ...).
struct WindowSystemStatus {
    bool available = false;
    std::string reason;
};

} // namespace orvix::platform::window
