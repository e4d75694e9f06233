// The process's one connection to the X server, shared by the window layer's files (an
// internal header: only the layer's own sources include xcb). Opened on first use from
// $DISPLAY; a connection the server dropped, or one to a display that $DISPLAY no longer
// names, is replaced on the next use. Any thread may
// call; xcb itself is thread-safe, and a holder keeps its connection alive while it uses it.
#pragma once

#include "platform/window/window_types.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

namespace orvix::platform::window::detail {

class XConnection {
public:
    XConnection(xcb_connection_t* connection, int screenNumber, std::string displayName);
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    xcb_ewmh_connection_t* ewmh() { return &ewmh_; }
    int screenNumber() const { return screenNumber_; }
    const std::string& displayName() const { return displayName_; }
    xcb_window_t root() const { return root_; }
    bool broken() const { return xcb_connection_has_error(connection_) != 0; }
    bool hasResourceExtension() const { return hasResource_; }

    // True while a window manager announces EWMH (_NET_SUPPORTING_WM_CHECK on the root
    // window naming a window that names itself). Asked anew each time: the window manager
    // may start or go after we connected.
    bool EwmhSupported();

    // An atom by name, interned once.
    xcb_atom_t Atom(const char* name);

    // A property of the window as raw bytes, with its type and format; empty when absent.
    struct Property {
        xcb_atom_t type = XCB_NONE;
        std::uint8_t format = 0;
        std::vector<std::uint8_t> bytes;
    };
    std::optional<Property> GetProperty(xcb_window_t window, xcb_atom_t property);

    // Sends a client message to the root window the way EWMH and ICCCM requests travel.
    void SendToRoot(xcb_window_t window, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1 = 0,
                    std::uint32_t d2 = 0, std::uint32_t d3 = 0, std::uint32_t d4 = 0);

private:
    xcb_connection_t* connection_;
    xcb_ewmh_connection_t ewmh_{};
    bool ewmhReady_ = false;
    int screenNumber_;
    std::string displayName_;
    xcb_window_t root_ = XCB_NONE;
    bool hasResource_ = false;
    std::mutex atomsMutex_;
    std::map<std::string, xcb_atom_t> atoms_;
};

// The shared connection, or null with the reason in *reason.
std::shared_ptr<XConnection> AcquireConnection(std::string* reason = nullptr);

} // namespace orvix::platform::window::detail
