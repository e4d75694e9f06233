// Loads the workspace-indexing module WWhizInterface2.mod at run time and keeps its one
// interface object from connection to disconnection. The module is looked for beside the
// add-in's own module first, then in the folder registered under
// HKEY_LOCAL_MACHINE\SOFTWARE\WWhizInterface\NET, value "Path".
//
// Used from the IDE's user-interface thread; the state is guarded so that a query from
// another thread sees a consistent object or none.
#pragma once

#include "wwhiz_interface.h"

#include <string>

namespace orvix::ide {
class IWorkspaceSource;
} // namespace orvix::ide

namespace orvix {

inline constexpr const char* kWWhizRegistryKey = "SOFTWARE\\WWhizInterface\\NET";
inline constexpr const char* kWWhizRegistryValue = "Path";

// Returns the interface object, creating it on the first call: loads the module from the
// folder of addinModulePath (the add-in's own file), else from the registered folder, and
// calls its create entry with the application's workspace source. Null when no usable
// module was found; WWhizInterfaceLoadReport then says why. While the object exists, later
// calls return it unchanged.
[[nodiscard]] wwhiz::WWhizInterface* LoadWWhizInterface(const std::string& addinModulePath,
                                                        ide::IWorkspaceSource* application);
// The same with the add-in module that holds this code (AddinModulePath).
[[nodiscard]] wwhiz::WWhizInterface* LoadWWhizInterface(ide::IWorkspaceSource* application);

// Calls the object's two shutdown operations (ReleaseWorkspace, then Shutdown), the module's
// destroy entry, and unloads the module. Nothing happens when nothing is loaded. Whatever
// the module throws is caught here; the result is false when it threw, so that the caller
// can say so ("Workspace Whiz has thrown an exception."). The module is unloaded either way.
bool UnloadWWhizInterface();

// The interface object, or null when the module is not loaded.
wwhiz::WWhizInterface* WWhizInterfaceObject();

// Full path of the loaded module file; empty when none is loaded.
std::string WWhizInterfaceModulePath();

// What the last LoadWWhizInterface tried and why it failed, one line per attempt ("... not
// found", "... has no entry point \"WWhizInterfaceDestroy\""); empty after a success.
std::string WWhizInterfaceLoadReport();

// The file of the shared object (or program) that holds this code, found through dladdr;
// empty when it cannot be told.
std::string AddinModulePath();

} // namespace orvix
