// Where a host finds the add-in module that comes with it: ORVIXVC8.so beside the program,
// or in ../lib/orvix/ when installed.
#pragma once

#include <string>

namespace orvix::hosting {

inline constexpr const char* kBundledModuleFile = "ORVIXVC8.so";

// Full path of the bundled module; empty when there is none.
std::string FindBundledModule();

// The folder of the running program; empty when it cannot be told.
std::string ProgramFolder();

} // namespace orvix::hosting
