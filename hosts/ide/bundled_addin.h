// The add-in module that comes with the GUI host (ORVIXVC8.so beside the program, or in
// ../lib/orvix when installed), registered on the first start so that the window shows the
// add-in without a separate `orvix register`.
#pragma once

#include <string>

namespace orvix::platform {
class Registry;
}

namespace orvix::ide {

inline constexpr const char* kOrvixProgId = "OrvixVC8.Connect";

// Full path of the bundled module; empty when there is none.
[[nodiscard]] std::string BundledAddInModule();

// Registers the bundled module when OrvixVC8.Connect is not registered yet. True when it is
// registered afterwards (or there was nothing to do); false with a message otherwise.
[[nodiscard]] bool EnsureBundledAddInRegistered(platform::Registry& registry, bool& registered,
                                                std::string& error);

} // namespace orvix::ide
