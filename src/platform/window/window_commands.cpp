/*
 * Each command takes the shared connection, checks with a round trip that the window exists, then
 * queues its request and flushes it. Where an EWMH window manager runs, activating and closing are
 * messages to it; elsewhere they act on the window directly or through ICCCM. True means that the
 * request was sent, not that the window has changed.
 */
#include "platform/window/window_commands.h"

#include "platform/window/client_windows.h"
#include "platform/window/x_connection.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace orvix::platform::window {

using detail::AcquireConnection;
using detail::XConnection;

namespace {

constexpr std::uint32_t kIconicState = 3; // ICCCM

// The attributes themselves are not used: a null reply means that the server answered with an
// error, as it does for a destroyed window, or that the connection failed. The window can still
// vanish between this check and the request after it.
bool Exists(XConnection& x, xcb_window_t window) {
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(x.get(), xcb_get_window_attributes(x.get(), window),
                                        nullptr),
        &std::free);
    return attributes != nullptr;
}

// WM_PROTOCOLS is a list of 32-bit atoms, so 12 bytes hold three of them. A missing property or
// another format counts as not offering.
bool OffersDeleteWindow(XConnection& x, xcb_window_t window) {
    auto protocols = x.GetProperty(window, x.ewmh()->WM_PROTOCOLS);
    if (!protocols || protocols->format != 32)
        return false;
    const xcb_atom_t deleteWindow = x.Atom("WM_DELETE_WINDOW");
    const auto* atoms = reinterpret_cast<const xcb_atom_t*>(protocols->bytes.data());
    const std::size_t count = protocols->bytes.size() / sizeof(xcb_atom_t);
    return std::find(atoms, atoms + count, deleteWindow) != atoms + count;
}

} // namespace

bool ActivateWindow(WindowId window) {
    auto x = AcquireConnection();
    if (!x || window == 0 || !Exists(*x, window))
        return false;
    // Mapping an iconic window is how ICCCM asks for it back.
    if (IsMinimized(window))
        xcb_map_window(x->get(), window);
    if (x->EwmhSupported()) {
        xcb_ewmh_request_change_active_window(x->ewmh(), x->screenNumber(), window,
                                              XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                              XCB_CURRENT_TIME, XCB_NONE);
    } else {
        // Mapping comes before the focus request because the server refuses the focus to a window
        // that is not viewable.
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_map_window(x->get(), window);
        xcb_configure_window(x->get(), window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_set_input_focus(x->get(), XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    }
    xcb_flush(x->get());
    return true;
}

bool RequestCloseWindow(WindowId window) {
    auto x = AcquireConnection();
    if (!x || window == 0 || !Exists(*x, window))
        return false;
    if (x->EwmhSupported()) {
        xcb_ewmh_request_close_window(x->ewmh(), x->screenNumber(), window, XCB_CURRENT_TIME,
                                      XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
        xcb_flush(x->get());
        return true;
    }
    if (!OffersDeleteWindow(*x, window))
        return false;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = x->ewmh()->WM_PROTOCOLS;
    event.data.data32[0] = x->Atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    xcb_send_event(x->get(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(x->get());
    return true;
}

bool MinimizeWindow(WindowId window) {
    auto x = AcquireConnection();
    if (!x || window == 0 || !Exists(*x, window))
        return false;
    x->SendToRoot(window, x->Atom("WM_CHANGE_STATE"), kIconicState);
    return true;
}

bool MaximizeWindow(WindowId window) {
    auto x = AcquireConnection();
    if (!x || window == 0 || !Exists(*x, window))
        return false;
    // Both directions travel in one message. ADD leaves a window that is already maximised as it
    // is, where a toggle would restore it.
    xcb_ewmh_request_change_wm_state(x->ewmh(), x->screenNumber(), window,
                                     XCB_EWMH_WM_STATE_ADD,
                                     x->ewmh()->_NET_WM_STATE_MAXIMIZED_VERT,
                                     x->ewmh()->_NET_WM_STATE_MAXIMIZED_HORZ,
                                     XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    xcb_flush(x->get());
    return true;
}

} // namespace orvix::platform::window
