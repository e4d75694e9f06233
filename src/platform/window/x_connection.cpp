/*
 * Opens the X connection, keeps one shared instance behind a mutex, and answers atom, property and
 * window manager queries over it. AcquireConnection decides on each call whether the held
 * connection can be reused or has to be replaced. Callers get a shared_ptr, so a replaced
 * connection is disconnected only when its last holder lets go. The two status functions at the
 * end take the same path, so asking them may open the connection.
 */
#include "platform/window/x_connection.h"

#include "platform/window/window_system.h"
#include "platform/window/xcb_library.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <xcb/res.h>

namespace orvix::platform::window::detail {

namespace {

// xcb allocates replies with malloc and leaves them to the caller, so they must go to std::free
// and not to delete.
template <class T> struct FreeDeleter {
    void operator()(T* p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, FreeDeleter<T>>;

struct SharedState {
    std::mutex mutex;
    std::shared_ptr<XConnection> connection;
};

SharedState& State() {
    static SharedState state;
    return state;
}

std::string NoDisplayReason() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland)
        return "this is a Wayland session without XWayland (DISPLAY is not set)";
    return "there is no display (DISPLAY is not set)";
}

} // namespace

XConnection::XConnection(xcb_connection_t* connection, int screenNumber, std::string displayName)
    : connection_(connection), screenNumber_(screenNumber), displayName_(std::move(displayName)) {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    // The screens form a list walked in order: screen 1 takes one step. If the list ends first,
    // it.rem is 0 and root_ stays XCB_NONE, which EwmhSupported answers with false.
    for (int i = 0; it.rem && i < screenNumber_; ++i)
        xcb_screen_next(&it);
    if (it.rem)
        root_ = it.data->root;
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(connection_, &ewmh_);
    ewmhReady_ = xcb_ewmh_init_atoms_replies(&ewmh_, cookies, nullptr) != 0;
    const xcb_query_extension_reply_t* res =
        xcb_get_extension_data(connection_, ResourceExtension());
    hasResource_ = res && res->present;
    if (hasResource_) {
        // Client pids need version 1.2 of the extension.
        Reply<xcb_res_query_version_reply_t> version(xcb_res_query_version_reply(
            connection_, xcb_res_query_version(connection_, 1, 2), nullptr));
        // Versions 1.2 and 2.0 pass, 1.1 does not; a failed query also turns the extension off.
        hasResource_ = version && (version->server_major > 1 ||
                                   (version->server_major == 1 && version->server_minor >= 2));
    }
}

XConnection::~XConnection() {
    // The wipe frees only what the EWMH setup allocated; the connection still needs its own
    // disconnect afterwards.
    if (ewmhReady_)
        xcb_ewmh_connection_wipe(&ewmh_);
    xcb_disconnect(connection_);
}

bool XConnection::EwmhSupported() {
    if (!ewmhReady_ || root_ == XCB_NONE)
        return false;
    xcb_window_t check = XCB_NONE;
    if (!xcb_ewmh_get_supporting_wm_check_reply(
            &ewmh_, xcb_ewmh_get_supporting_wm_check(&ewmh_, root_), &check, nullptr))
        return false;
    // A window manager that exited can leave the root property behind, naming a dead window or an
    // id since reused. The second read then fails or yields another id.
    xcb_window_t self = XCB_NONE;
    return xcb_ewmh_get_supporting_wm_check_reply(
               &ewmh_, xcb_ewmh_get_supporting_wm_check(&ewmh_, check), &self, nullptr) &&
           self == check;
}

// The lock is not held during the round trip, so two threads may both request a new name; the
// server gives both the same atom and the second store changes nothing. A failure is not cached,
// so the next call asks again.
xcb_atom_t XConnection::Atom(const char* name) {
    {
        std::lock_guard lock(atomsMutex_);
        auto found = atoms_.find(name);
        if (found != atoms_.end())
            return found->second;
    }
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    if (!reply)
        return XCB_NONE;
    std::lock_guard lock(atomsMutex_);
    atoms_[name] = reply->atom;
    return reply->atom;
}

// The requested length counts 4-byte units, so 65536 asks for 262144 bytes and a longer value is
// cut there.
std::optional<XConnection::Property> XConnection::GetProperty(xcb_window_t window,
                                                              xcb_atom_t property) {
    if (property == XCB_NONE)
        return std::nullopt;
    // Titles and lists of a few thousand windows fit well within 256 KiB.
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 65536),
        nullptr));
    // The server answers a request for an absent property with a normal reply of type XCB_NONE,
    // not with an error. A present but empty property passes and gives empty bytes.
    if (!reply || reply->type == XCB_NONE)
        return std::nullopt;
    Property result;
    result.type = reply->type;
    result.format = reply->format;
    const auto* data = static_cast<const std::uint8_t*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    if (length > 0)
        result.bytes.assign(data, data + length);
    return result;
}

void XConnection::SendToRoot(xcb_window_t window, xcb_atom_t type, std::uint32_t d0,
                             std::uint32_t d1, std::uint32_t d2, std::uint32_t d3,
                             std::uint32_t d4) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    event.data.data32[0] = d0;
    event.data.data32[1] = d1;
    event.data.data32[2] = d2;
    event.data.data32[3] = d3;
    event.data.data32[4] = d4;
    // The message goes to the root but names the target window inside. These two masks route it to
    // the window manager, which selects substructure redirection on the root.
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection_);
}

std::shared_ptr<XConnection> AcquireConnection(std::string* reason) {
    SharedState& state = State();
    // Held while connecting too, so threads that arrive together share one new connection instead
    // of opening several.
    std::lock_guard lock(state.mutex);
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.connection.reset();
        if (reason)
            *reason = NoDisplayReason();
        return nullptr;
    }
    if (state.connection && !state.connection->broken() &&
        state.connection->displayName() == display)
        return state.connection;
    state.connection.reset(); // holders keep theirs until they are done
    if (!LoadXcbLibraries(reason))
        return nullptr;
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(display, &screen);
    // xcb_connect does not return null: a failed attempt yields a connection object in the error
    // state, which still has to be released by xcb_disconnect.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        if (reason)
            *reason = std::string("the X display \"") + display + "\" cannot be opened";
        return nullptr;
    }
    state.connection = std::make_shared<XConnection>(connection, screen, display);
    return state.connection;
}

} // namespace orvix::platform::window::detail

namespace orvix::platform::window {

WindowSystemStatus GetWindowSystemStatus() {
    WindowSystemStatus status;
    status.available = detail::AcquireConnection(&status.reason) != nullptr;
    if (status.available)
        status.reason.clear();
    return status;
}

} // namespace orvix::platform::window

namespace orvix::platform::window {

bool WindowManagerSupportsEwmh() {
    auto x = detail::AcquireConnection();
    return x && x->EwmhSupported();
}

} // namespace orvix::platform::window
