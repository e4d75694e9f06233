// The xcb libraries, loaded when the window layer first talks to an X server rather than
// with the layer itself: a process that never touches a window (orvix exec, a test) maps
// none of them. An internal header of the layer.
//
// The layer's sources call xcb as usual (the headers' inline helpers too); its calls land in
// forwarders of xcb_library.cpp that go to the functions of the libraries loaded here. Any
// thread may call; the libraries are loaded once and stay for the life of the process.
#pragma once

#include <string>
#include <xcb/xcb.h>

namespace orvix::platform::window::detail {

// Loads libxcb, libxcb-ewmh and libxcb-res with every function the layer uses. False with
// the reason when one of them is missing; no xcb function may be called then.
bool LoadXcbLibraries(std::string* reason = nullptr);

// The X-Resource extension (xcb_res_id), once the libraries are loaded.
xcb_extension_t* ResourceExtension();

} // namespace orvix::platform::window::detail
