// Registering and unregistering the module: the connect class's keys and the add-in key
// (one registration script applied and reversed), the type library's key, and the removal
// of the add-in's commands and toolbar from a host that is running.
#pragma once

#include "platform/com/hresult.h"

#include <string>

namespace orvix {

// The script variables for a module file: %MODULE% and %MODULE_PATH% (its folder).
struct ModuleVariables {
    std::string module;
    std::string modulePath;
};
ModuleVariables VariablesFor(const std::string& modulePath);

// The result of writing the keys: S_OK or E_FAIL.
com::HRESULT RegisterServer();
// Always S_OK.
com::HRESULT UnregisterServer();

} // namespace orvix
