/*
 * Loads the three xcb libraries with dlopen and defines, under xcb's own names, functions that
 * forward to the addresses found there, so the layer's code calls xcb in the ordinary way. One
 * list, ORVIX_XCB_FUNCTIONS, is expanded into pointer slots, symbol lookups and forwarders, which
 * keeps the three in step. Loading runs once and its outcome, good or bad, stays for the life of
 * the process. A forwarder called after a failed load aborts, so LoadXcbLibraries has to succeed
 * before the first xcb call.
 */
#include "platform/window/xcb_library.h"

#include <dlfcn.h>
#include <xcb/res.h>
#include <xcb/xcb_ewmh.h>

#include <cstdio>
#include <cstdlib>

namespace orvix::platform::window::detail {

namespace {

// The values index both kLibraryFiles and the handles in Load, so their order must match the file
// names, and kLibraryCount must stay last to give the size.
enum Library { Core, Ewmh, Resource, kLibraryCount };
// The number after .so is the ABI version. It ties the loaded library to the interface that the
// declarations in the headers describe.
constexpr const char* kLibraryFiles[kLibraryCount] = {"libxcb.so.1", "libxcb-ewmh.so.2",
                                                      "libxcb-res.so.0"};

// Picks the return type out of a function pointer type, so the list need not spell it out: for
// xcb_flush, an int (*)(xcb_connection_t*), it gives int.
template <class Function> struct ReturnOf;
template <class Result, class... Arguments> struct ReturnOf<Result (*)(Arguments...)> {
    using type = Result;
};

// Every xcb function the layer calls (the compiled layer's undefined xcb symbols): its
// library, its parameters and its arguments.
// clang-format off
#define ORVIX_XCB_FUNCTIONS(X) \
    X(Core, xcb_configure_window, \
      (xcb_connection_t* a0, xcb_window_t a1, uint16_t a2, const void* a3), (a0, a1, a2, a3)) \
    X(Core, xcb_connect, (const char* a0, int* a1), (a0, a1)) \
    X(Core, xcb_connection_has_error, (xcb_connection_t* a0), (a0)) \
    X(Core, xcb_disconnect, (xcb_connection_t* a0), (a0)) \
    X(Ewmh, xcb_ewmh_get_active_window, (xcb_ewmh_connection_t* a0, int a1), (a0, a1)) \
    X(Ewmh, xcb_ewmh_get_cardinal_reply, \
      (xcb_ewmh_connection_t* a0, xcb_get_property_cookie_t a1, uint32_t* a2, \
       xcb_generic_error_t** a3), (a0, a1, a2, a3)) \
    X(Ewmh, xcb_ewmh_get_client_list, (xcb_ewmh_connection_t* a0, int a1), (a0, a1)) \
    X(Ewmh, xcb_ewmh_get_supporting_wm_check, \
      (xcb_ewmh_connection_t* a0, xcb_window_t a1), (a0, a1)) \
    X(Ewmh, xcb_ewmh_get_utf8_strings_reply, \
      (xcb_ewmh_connection_t* a0, xcb_get_property_cookie_t a1, \
       xcb_ewmh_get_utf8_strings_reply_t* a2, xcb_generic_error_t** a3), (a0, a1, a2, a3)) \
    X(Ewmh, xcb_ewmh_get_utf8_strings_reply_wipe, (xcb_ewmh_get_utf8_strings_reply_t* a0), (a0)) \
    X(Ewmh, xcb_ewmh_get_window_reply, \
      (xcb_ewmh_connection_t* a0, xcb_get_property_cookie_t a1, xcb_window_t* a2, \
       xcb_generic_error_t** a3), (a0, a1, a2, a3)) \
    X(Ewmh, xcb_ewmh_get_windows_reply, \
      (xcb_ewmh_connection_t* a0, xcb_get_property_cookie_t a1, \
       xcb_ewmh_get_windows_reply_t* a2, xcb_generic_error_t** a3), (a0, a1, a2, a3)) \
    X(Ewmh, xcb_ewmh_get_windows_reply_wipe, (xcb_ewmh_get_windows_reply_t* a0), (a0)) \
    X(Ewmh, xcb_ewmh_get_wm_name, (xcb_ewmh_connection_t* a0, xcb_window_t a1), (a0, a1)) \
    X(Ewmh, xcb_ewmh_get_wm_pid, (xcb_ewmh_connection_t* a0, xcb_window_t a1), (a0, a1)) \
    X(Ewmh, xcb_ewmh_init_atoms, (xcb_connection_t* a0, xcb_ewmh_connection_t* a1), (a0, a1)) \
    X(Ewmh, xcb_ewmh_init_atoms_replies, \
      (xcb_ewmh_connection_t* a0, xcb_intern_atom_cookie_t* a1, xcb_generic_error_t** a2), \
      (a0, a1, a2)) \
    X(Ewmh, xcb_ewmh_request_change_active_window, \
      (xcb_ewmh_connection_t* a0, int a1, xcb_window_t a2, xcb_ewmh_client_source_type_t a3, \
       xcb_timestamp_t a4, xcb_window_t a5), (a0, a1, a2, a3, a4, a5)) \
    X(Ewmh, xcb_ewmh_request_change_wm_state, \
      (xcb_ewmh_connection_t* a0, int a1, xcb_window_t a2, xcb_ewmh_wm_state_action_t a3, \
       xcb_atom_t a4, xcb_atom_t a5, xcb_ewmh_client_source_type_t a6), \
      (a0, a1, a2, a3, a4, a5, a6)) \
    X(Ewmh, xcb_ewmh_request_close_window, \
      (xcb_ewmh_connection_t* a0, int a1, xcb_window_t a2, xcb_timestamp_t a3, \
       xcb_ewmh_client_source_type_t a4), (a0, a1, a2, a3, a4)) \
    X(Core, xcb_flush, (xcb_connection_t* a0), (a0)) \
    X(Core, xcb_get_extension_data, (xcb_connection_t* a0, xcb_extension_t* a1), (a0, a1)) \
    X(Core, xcb_get_property, \
      (xcb_connection_t* a0, uint8_t a1, xcb_window_t a2, xcb_atom_t a3, xcb_atom_t a4, \
       uint32_t a5, uint32_t a6), (a0, a1, a2, a3, a4, a5, a6)) \
    X(Core, xcb_get_property_reply, \
      (xcb_connection_t* a0, xcb_get_property_cookie_t a1, xcb_generic_error_t** a2), \
      (a0, a1, a2)) \
    X(Core, xcb_get_property_value, (const xcb_get_property_reply_t* a0), (a0)) \
    X(Core, xcb_get_property_value_length, (const xcb_get_property_reply_t* a0), (a0)) \
    X(Core, xcb_get_setup, (xcb_connection_t* a0), (a0)) \
    X(Core, xcb_get_window_attributes, (xcb_connection_t* a0, xcb_window_t a1), (a0, a1)) \
    X(Core, xcb_get_window_attributes_reply, \
      (xcb_connection_t* a0, xcb_get_window_attributes_cookie_t a1, xcb_generic_error_t** a2), \
      (a0, a1, a2)) \
    X(Core, xcb_intern_atom, \
      (xcb_connection_t* a0, uint8_t a1, uint16_t a2, const char* a3), (a0, a1, a2, a3)) \
    X(Core, xcb_intern_atom_reply, \
      (xcb_connection_t* a0, xcb_intern_atom_cookie_t a1, xcb_generic_error_t** a2), \
      (a0, a1, a2)) \
    X(Core, xcb_map_window, (xcb_connection_t* a0, xcb_window_t a1), (a0, a1)) \
    X(Core, xcb_query_tree, (xcb_connection_t* a0, xcb_window_t a1), (a0, a1)) \
    X(Core, xcb_query_tree_children, (const xcb_query_tree_reply_t* a0), (a0)) \
    X(Core, xcb_query_tree_children_length, (const xcb_query_tree_reply_t* a0), (a0)) \
    X(Core, xcb_query_tree_reply, \
      (xcb_connection_t* a0, xcb_query_tree_cookie_t a1, xcb_generic_error_t** a2), \
      (a0, a1, a2)) \
    X(Resource, xcb_res_client_id_value_next, (xcb_res_client_id_value_iterator_t* a0), (a0)) \
    X(Resource, xcb_res_client_id_value_value, (const xcb_res_client_id_value_t* a0), (a0)) \
    X(Resource, xcb_res_client_id_value_value_length, \
      (const xcb_res_client_id_value_t* a0), (a0)) \
    X(Resource, xcb_res_query_client_ids, \
      (xcb_connection_t* a0, uint32_t a1, const xcb_res_client_id_spec_t* a2), (a0, a1, a2)) \
    X(Resource, xcb_res_query_client_ids_ids_iterator, \
      (const xcb_res_query_client_ids_reply_t* a0), (a0)) \
    X(Resource, xcb_res_query_client_ids_reply, \
      (xcb_connection_t* a0, xcb_res_query_client_ids_cookie_t a1, xcb_generic_error_t** a2), \
      (a0, a1, a2)) \
    X(Resource, xcb_res_query_version, \
      (xcb_connection_t* a0, uint8_t a1, uint8_t a2), (a0, a1, a2)) \
    X(Resource, xcb_res_query_version_reply, \
      (xcb_connection_t* a0, xcb_res_query_version_cookie_t a1, xcb_generic_error_t** a2), \
      (a0, a1, a2)) \
    X(Core, xcb_screen_next, (xcb_screen_iterator_t* a0), (a0)) \
    X(Core, xcb_send_event, \
      (xcb_connection_t* a0, uint8_t a1, xcb_window_t a2, uint32_t a3, const char* a4), \
      (a0, a1, a2, a3, a4)) \
    X(Core, xcb_set_input_focus, \
      (xcb_connection_t* a0, uint8_t a1, xcb_window_t a2, xcb_timestamp_t a3), (a0, a1, a2, a3)) \
    X(Core, xcb_setup_roots_iterator, (const xcb_setup_t* a0), (a0))
// clang-format on

struct Functions {
// Each slot has the name of the function it points to, so the leading :: is needed to reach xcb's
// own declaration instead of the member. The type comes from the header: xcb_flush becomes a
// pointer to a function that takes an xcb_connection_t* and returns int.
#define ORVIX_XCB_SLOT(library, name, parameters, arguments) decltype(&::name) name = nullptr;
    ORVIX_XCB_FUNCTIONS(ORVIX_XCB_SLOT)
#undef ORVIX_XCB_SLOT
    xcb_extension_t* resourceExtension = nullptr;
};

// The reason is empty exactly when ok is true. When ok is false the slots may be partly filled,
// and Table does not hand them out.
struct Loaded {
    bool ok = false;
    std::string reason;
    Functions functions;
};

// The libraries are never closed: a connection of theirs may outlive any user of the layer.
Loaded Load() {
    Loaded loaded;
    void* handles[kLibraryCount] = {};
    for (int i = 0; i < kLibraryCount; ++i) {
        // RTLD_NOW makes a library with unresolved functions fail here, where a reason can be
        // reported, and not at some later call. RTLD_LOCAL keeps its symbols out of the lookups of
        // objects loaded afterwards; this code reaches them through the handle.
        handles[i] = ::dlopen(kLibraryFiles[i], RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            // dlerror may return null, which must not be appended to a string; the file name takes
            // its place.
            const char* error = ::dlerror();
            loaded.reason = std::string("the X libraries cannot be loaded (") +
                            (error ? error : kLibraryFiles[i]) + ")";
            return loaded;
        }
    }
    // Keeps the first missing name as the reason. Later lookups still run, but they cannot
    // overwrite it.
    auto resolve = [&](Library library, const char* name) {
        void* symbol = ::dlsym(handles[library], name);
        if (!symbol && loaded.reason.empty())
            loaded.reason = std::string("the X libraries lack ") + name;
        return symbol;
    };
    Functions& f = loaded.functions;
// The # turns the listed name into the string for dlsym, and decltype supplies the type to cast
// to. The entry for xcb_flush thus looks up "xcb_flush" in the Core handle and stores the result
// in f.xcb_flush.
#define ORVIX_XCB_RESOLVE(library, name, parameters, arguments)                                    \
    f.name = reinterpret_cast<decltype(&::name)>(resolve(library, #name));
    ORVIX_XCB_FUNCTIONS(ORVIX_XCB_RESOLVE)
#undef ORVIX_XCB_RESOLVE
    f.resourceExtension = static_cast<xcb_extension_t*>(resolve(Resource, "xcb_res_id"));
    // All lookups have run by now, so an empty reason means that no symbol was missing.
    loaded.ok = loaded.reason.empty();
    return loaded;
}

// The first caller loads while other threads wait for the static to be ready. A failure is kept as
// well: libraries installed later are noticed only after a restart.
const Loaded& Libraries() {
    static const Loaded loaded = Load();
    return loaded;
}

// What a forwarder calls. Only a connection leads to a call, and a connection is only made
// once LoadXcbLibraries succeeded: anything else is a fault of the layer.
const Functions& Table() {
    const auto& libraries = Libraries();
    if (!libraries.ok) {
        std::fprintf(stderr, "orvix: an X function was called without the X libraries: %s\n",
                     libraries.reason.c_str());
        // Going on could mean a call through a null slot, so the process stops here with the load
        // failure already printed.
        std::abort();
    }
    return libraries.functions;
}

} // namespace

// The reason is written only on failure, and a null pointer is accepted when the caller does not
// want it.
bool LoadXcbLibraries(std::string* reason) {
    const auto& libraries = Libraries();
    if (!libraries.ok && reason)
        *reason = libraries.reason;
    return libraries.ok;
}

// xcb_res_id is a variable in the library, not a function, so it cannot be forwarded like the
// rest; its address is handed out instead. It passes through Table and therefore also aborts if
// loading failed.
xcb_extension_t* ResourceExtension() {
    return Table().resourceExtension;
}

} // namespace orvix::platform::window::detail

// The forwarders, under the xcb names the layer's code refers to (local to the layer, by
// its version script).
#define ORVIX_XCB_FORWARD(library, name, parameters, arguments)                                    \
    extern "C" orvix::platform::window::detail::ReturnOf<decltype(&::name)>::type name             \
        parameters {                                                                               \
        return orvix::platform::window::detail::Table().name arguments;                            \
    }
// Expanded at global scope because the xcb names are global C functions. The entry for xcb_flush
// becomes a function that takes a0 and returns Table().xcb_flush(a0). Parameters that differ from
// the header's declaration do not compile, so a mistyped entry shows up at build time.
ORVIX_XCB_FUNCTIONS(ORVIX_XCB_FORWARD)
#undef ORVIX_XCB_FORWARD
