#include "platform/window/client_windows.h"

#include "platform/window/x_connection.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string_view>
#include <unistd.h>
#include <xcb/res.h>

namespace orvix::platform::window {

using detail::AcquireConnection;
using detail::XConnection;

namespace {

constexpr std::uint32_t kIconicState = 3; // ICCCM WM_STATE

// xcb hands out replies allocated with malloc, which the caller must release with free, not
// delete.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// Gives an empty list for a property that is not in 32-bit units, so callers must check before
// reading an element.
std::vector<std::uint32_t> Cardinals(const XConnection::Property& property) {
    std::vector<std::uint32_t> values;
    if (property.format != 32)
        return values;
    // Trailing bytes short of a full value are dropped: 12 bytes give 3 values, and so would 14.
    // Copying bytewise avoids reading the buffer through a pointer it may not be aligned for.
    values.resize(property.bytes.size() / 4);
    std::copy_n(property.bytes.data(), values.size() * 4,
                reinterpret_cast<std::uint8_t*>(values.data()));
    return values;
}

bool HasState(XConnection& x, xcb_window_t window, xcb_atom_t state) {
    auto states = x.GetProperty(window, x.ewmh()->_NET_WM_STATE);
    if (!states)
        return false;
    auto values = Cardinals(*states);
    return std::find(values.begin(), values.end(), state) != values.end();
}

std::vector<xcb_window_t> Children(XConnection& x, xcb_window_t parent) {
    std::vector<xcb_window_t> children;
    std::unique_ptr<xcb_query_tree_reply_t, FreeDeleter> tree(
        xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), parent), nullptr));
    if (!tree)
        return children;
    const xcb_window_t* list = xcb_query_tree_children(tree.get());
    // The list points into the reply, so it is copied before tree frees it.
    children.assign(list, list + xcb_query_tree_children_length(tree.get()));
    return children;
}

// Top-level windows when no EWMH window manager keeps a client list.
std::vector<WindowId> TopLevelsWithoutEwmh(XConnection& x) {
    const xcb_atom_t wmState = x.Atom("WM_STATE");
    std::vector<WindowId> withState;
    std::vector<WindowId> mapped;
    for (xcb_window_t child : Children(x, x.root())) {
        if (x.GetProperty(child, wmState)) {
            withState.push_back(child);
            continue;
        }
        // A reparenting window manager without EWMH puts the client one level down.
        bool nested = false;
        for (xcb_window_t grandchild : Children(x, child)) {
            if (x.GetProperty(grandchild, wmState)) {
                withState.push_back(grandchild);
                nested = true;
            }
        }
        if (nested)
            continue;
        std::unique_ptr<xcb_get_window_attributes_reply_t, FreeDeleter> attributes(
            xcb_get_window_attributes_reply(x.get(), xcb_get_window_attributes(x.get(), child),
                                            nullptr));
        // Override-redirect windows are menus, tooltips and the like that bypass the window
        // manager, and input-only windows show nothing.
        if (attributes && !attributes->override_redirect &&
            attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
            attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
            mapped.push_back(child);
    }
    // The mapped windows are only a guess, used when no window at all carries WM_STATE; a single
    // one that does discards them.
    return withState.empty() ? mapped : withState;
}

// Asks the X server which local process created the window, which works even when the client never
// set a pid property.
std::optional<pid_t> ResourceClientPid(XConnection& x, xcb_window_t window) {
    if (!x.hasResourceExtension())
        return std::nullopt;
    xcb_res_client_id_spec_t spec{};
    spec.client = window;
    spec.mask = XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID;
    std::unique_ptr<xcb_res_query_client_ids_reply_t, FreeDeleter> reply(
        xcb_res_query_client_ids_reply(x.get(), xcb_res_query_client_ids(x.get(), 1, &spec),
                                       nullptr));
    if (!reply)
        return std::nullopt;
    for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem;
         xcb_res_client_id_value_next(&it)) {
        // The length is checked before the value is read, since an entry may carry no data.
        if (!(it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) ||
            xcb_res_client_id_value_value_length(it.data) < 1)
            continue;
        const std::uint32_t pid = *xcb_res_client_id_value_value(it.data);
        if (pid > 0)
            return static_cast<pid_t>(pid);
    }
    return std::nullopt;
}

// The pid the client published itself wins; a missing or zero one falls back to the server's
// knowledge.
std::optional<pid_t> OwnerOf(XConnection& x, xcb_window_t window) {
    std::uint32_t pid = 0;
    if (xcb_ewmh_get_wm_pid_reply(x.ewmh(), xcb_ewmh_get_wm_pid(x.ewmh(), window), &pid,
                                  nullptr) &&
        pid > 0)
        return static_cast<pid_t>(pid);
    return ResourceClientPid(x, window);
}

// Returns 0 when the process is gone or its line cannot be read, which ends the walk in
// IsSameOrDescendant.
pid_t ParentOf(pid_t process) {
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string text;
    std::getline(stat, text);
    // "pid (name) state ppid ...": the name may hold blanks and parentheses.
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    // Starting after the last parenthesis, "42 (a) b) S 7" leaves " S 7", so the state is S and
    // the parent 7.
    std::string_view rest(text);
    rest.remove_prefix(close + 1);
    char state = 0;
    long parent = 0;
    std::string tail(rest);
    if (std::sscanf(tail.c_str(), " %c %ld", &state, &parent) != 2)
        return 0;
    return static_cast<pid_t>(parent);
}

bool BelongsTo(pid_t owner, pid_t pid, bool leadsSession) {
    if (owner == pid)
        return true;
    // A process whose parent has exited is reparented and drops out of the ancestry, but it keeps
    // its session. A failed getsid gives -1, which matches no valid pid.
    if (leadsSession && ::getsid(owner) == pid)
        return true;
    return IsSameOrDescendant(owner, pid);
}

std::string Latin1ToUtf8(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (std::uint8_t b : bytes) {
        if (b == 0)
            break;
        if (b < 0x80) {
            text.push_back(static_cast<char>(b));
        } else {
            // Latin-1 codes equal the Unicode code points, so two bytes are enough: 0xE9 becomes
            // 0xC3 0xA9.
            text.push_back(static_cast<char>(0xC0 | (b >> 6)));
            text.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return text;
}

} // namespace

bool IsSameOrDescendant(pid_t process, pid_t ancestor) {
    if (process <= 0 || ancestor <= 0)
        return false;
    // A chain longer than this is a loop read while processes came and went.
    for (int depth = 0; depth < 64 && process > 1; ++depth) {
        if (process == ancestor)
            return true;
        process = ParentOf(process);
    }
    return false;
}

std::vector<WindowId> ClientWindows() {
    auto x = AcquireConnection();
    if (!x)
        return {};
    if (!x->EwmhSupported())
        return TopLevelsWithoutEwmh(*x);
    xcb_ewmh_get_windows_reply_t list{};
    if (!xcb_ewmh_get_client_list_reply(x->ewmh(),
                                        xcb_ewmh_get_client_list(x->ewmh(), x->screenNumber()),
                                        &list, nullptr))
        return {};
    // Copied first, because the wipe frees the reply that list.windows points into.
    std::vector<WindowId> windows(list.windows, list.windows + list.windows_len);
    xcb_ewmh_get_windows_reply_wipe(&list);
    return windows;
}

std::vector<WindowId> FindProcessWindows(pid_t pid) {
    std::vector<WindowId> found;
    auto x = AcquireConnection();
    if (!x || pid <= 0)
        return found;
    // Sessions are compared only when pid leads one; the answer is the same for every window, so
    // it is asked once.
    const bool leadsSession = ::getsid(pid) == pid;
    for (WindowId window : ClientWindows()) {
        auto owner = OwnerOf(*x, window);
        if (owner && BelongsTo(*owner, pid, leadsSession))
            found.push_back(window);
    }
    return found;
}

std::vector<WindowId> FindSessionWindows(pid_t session) {
    std::vector<WindowId> found;
    auto x = AcquireConnection();
    if (!x || session <= 0)
        return found;
    for (WindowId window : ClientWindows()) {
        auto owner = OwnerOf(*x, window);
        if (owner && ::getsid(*owner) == session)
            found.push_back(window);
    }
    return found;
}

std::optional<pid_t> WindowOwner(WindowId window) {
    auto x = AcquireConnection();
    if (!x)
        return std::nullopt;
    return OwnerOf(*x, window);
}

std::string WindowTitle(WindowId window) {
    auto x = AcquireConnection();
    if (!x)
        return {};
    xcb_ewmh_get_utf8_strings_reply_t name{};
    if (xcb_ewmh_get_wm_name_reply(x->ewmh(), xcb_ewmh_get_wm_name(x->ewmh(), window), &name,
                                   nullptr)) {
        std::string title(name.strings, name.strings_len);
        xcb_ewmh_get_utf8_strings_reply_wipe(&name);
        // The reply is counted, not terminated, and may hold several strings; only the first is
        // kept. If that is empty, the older WM_NAME is tried.
        if (auto zero = title.find('\0'); zero != std::string::npos)
            title.resize(zero);
        if (!title.empty())
            return title;
    }
    auto legacy = x->GetProperty(window, XCB_ATOM_WM_NAME);
    if (!legacy || legacy->format != 8)
        return {};
    if (legacy->type == x->ewmh()->UTF8_STRING)
        return std::string(legacy->bytes.begin(), legacy->bytes.end());
    // Text of any other 8-bit type is converted as Latin-1, up to its first zero byte.
    return Latin1ToUtf8(legacy->bytes);
}

bool IsMinimized(WindowId window) {
    auto x = AcquireConnection();
    if (!x)
        return false;
    if (HasState(*x, window, x->ewmh()->_NET_WM_STATE_HIDDEN))
        return true;
    // Without the hidden state, the first value of WM_STATE decides; a window lacking that
    // property counts as not minimized.
    auto state = x->GetProperty(window, x->Atom("WM_STATE"));
    auto values = state ? Cardinals(*state) : std::vector<std::uint32_t>();
    return !values.empty() && values[0] == kIconicState;
}

// Both directions are required, so a window stretched only vertically or only horizontally does
// not count.
bool IsMaximized(WindowId window) {
    auto x = AcquireConnection();
    return x && HasState(*x, window, x->ewmh()->_NET_WM_STATE_MAXIMIZED_VERT) &&
           HasState(*x, window, x->ewmh()->_NET_WM_STATE_MAXIMIZED_HORZ);
}

// Zero means no active window as well as a failed query, since XCB_NONE is 0.
WindowId ActiveWindow() {
    auto x = AcquireConnection();
    if (!x)
        return 0;
    xcb_window_t active = XCB_NONE;
    if (!xcb_ewmh_get_active_window_reply(
            x->ewmh(), xcb_ewmh_get_active_window(x->ewmh(), x->screenNumber()), &active, nullptr))
        return 0;
    return active;
}

} // namespace orvix::platform::window
