// orvix_x_test_client: opens top-level windows with given titles and waits for them to be
// closed, for the window layer's tests.
//
//   orvix_x_test_client [--title TEXT]... [--ignore-close] [--no-pid] [--legacy-name]
//                       [--ready FILE] [--headless] [--fork] [--detach] [FILE...]
//
// --title        one window per title (default: one window titled "Orvix test client",
//                followed by " - FILE" when files are named)
// --ignore-close WM_DELETE_WINDOW is accepted and ignored: the windows stay
// --no-pid       no _NET_WM_PID, so only the X-Resource extension tells whose windows they are
// --legacy-name  only WM_NAME (Latin-1), no _NET_WM_NAME
// --ready FILE   writes "ready PID" and a line "file F" per FILE to FILE once every
//                window is mapped (at once when headless)
// --headless     opens no window and needs no display: waits for SIGTERM
// --fork         starts as a launcher does: a copy goes on in the background and the
//                started process exits at once
// --detach       the same, with the copy in a session of its own (a daemon)
// FILE...        accepted like a graphical client's files
// The program ends when its last window is closed, or on SIGTERM.
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Options {
    std::vector<std::string> titles;
    bool ignoreClose = false;
    bool noPid = false;
    bool legacyName = false;
    std::string readyFile;
    bool headless = false;
    bool fork = false;
    bool detach = false;
    std::vector<std::string> files;
};

void WriteReady(const Options& options) {
    if (options.readyFile.empty())
        return;
    if (FILE* f = std::fopen(options.readyFile.c_str(), "w")) {
        std::fprintf(f, "ready %d\n", static_cast<int>(::getpid()));
        for (const std::string& file : options.files)
            std::fprintf(f, "file %s\n", file.c_str());
        std::fclose(f);
    }
}

int Usage() {
    std::fprintf(stderr, "usage: orvix_x_test_client [--title TEXT]... [--ignore-close] "
                         "[--no-pid] [--legacy-name] [--ready FILE] [--headless] [--fork] "
                         "[--detach] [FILE...]\n");
    return 2;
}

xcb_atom_t Intern(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

// UTF-8 to Latin-1 for WM_NAME; characters beyond Latin-1 become '?'.
std::string ToLatin1(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
        } else if ((b & 0xE0) == 0xC0 && i + 1 < text.size()) {
            unsigned code = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3Fu);
            out.push_back(code < 0x100 ? static_cast<char>(code) : '?');
        } else {
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80)
                ++i;
            out.push_back('?');
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--title" && i + 1 < argc)
            options.titles.push_back(argv[++i]);
        else if (arg == "--ignore-close")
            options.ignoreClose = true;
        else if (arg == "--no-pid")
            options.noPid = true;
        else if (arg == "--legacy-name")
            options.legacyName = true;
        else if (arg == "--ready" && i + 1 < argc)
            options.readyFile = argv[++i];
        else if (arg == "--headless")
            options.headless = true;
        else if (arg == "--fork")
            options.fork = true;
        else if (arg == "--detach")
            options.fork = options.detach = true;
        else if (arg.starts_with("--"))
            return Usage();
        else
            options.files.push_back(arg);
    }
    if (options.fork) {
        const pid_t copy = ::fork();
        if (copy < 0)
            return 1;
        if (copy > 0)
            return 0; // the launcher's part is done
        if (options.detach)
            ::setsid();
    }
    if (options.headless) {
        WriteReady(options);
        while (true)
            ::pause();
    }
    if (options.titles.empty())
        options.titles.push_back("Orvix test client" +
                                 (options.files.empty() ? std::string() : " - " + options.files[0]));

    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "orvix_x_test_client: cannot open the display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    xcb_screen_t* screen = screens.data;
    xcb_ewmh_connection_t ewmh{};
    if (!xcb_ewmh_init_atoms_replies(&ewmh, xcb_ewmh_init_atoms(c, &ewmh), nullptr))
        return 1;
    const xcb_atom_t wmDeleteWindow = Intern(c, "WM_DELETE_WINDOW");

    std::vector<xcb_window_t> windows;
    for (const std::string& title : options.titles) {
        xcb_window_t window = xcb_generate_id(c);
        const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 320, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        const std::string latin1 = ToLatin1(title);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<uint32_t>(latin1.size()), latin1.data());
        if (!options.legacyName)
            xcb_ewmh_set_wm_name(&ewmh, window, static_cast<uint32_t>(title.size()), title.data());
        static const char wmClass[] = "orvix_x_test_client\0OrvixXTestClient";
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            sizeof wmClass, wmClass);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, ewmh.WM_PROTOCOLS, XCB_ATOM_ATOM, 32,
                            1, &wmDeleteWindow);
        if (!options.noPid)
            xcb_ewmh_set_wm_pid(&ewmh, window, static_cast<uint32_t>(::getpid()));
        xcb_map_window(c, window);
        windows.push_back(window);
    }
    xcb_flush(c);

    std::size_t mapped = 0;
    bool reported = false;
    while (!windows.empty()) {
        xcb_generic_event_t* event = xcb_wait_for_event(c);
        if (!event)
            break; // the server went away
        const uint8_t type = event->response_type & 0x7F;
        if (type == XCB_MAP_NOTIFY && !reported && ++mapped >= windows.size()) {
            WriteReady(options);
            reported = true;
        } else if (type == XCB_CLIENT_MESSAGE) {
            auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (message->type == ewmh.WM_PROTOCOLS && message->data.data32[0] == wmDeleteWindow) {
                if (options.ignoreClose) {
                    std::fprintf(stderr, "orvix_x_test_client: close ignored\n");
                } else {
                    xcb_destroy_window(c, message->window);
                    xcb_flush(c);
                    std::erase(windows, message->window);
                }
            }
        }
        std::free(event);
    }
    xcb_ewmh_connection_wipe(&ewmh);
    xcb_disconnect(c);
    return 0;
}
