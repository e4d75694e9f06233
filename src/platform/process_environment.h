// The process's own environment as the system keeps it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvix::platform {

// "NAME=value" entries of this process's environment, in the system's order.
std::vector<std::string> CopyProcessEnvironment();

// Whether two variable names are the same variable: exactly equal on POSIX, equal without
// regard to ASCII case on Windows.
bool EnvironmentNamesEqual(std::string_view a, std::string_view b);

} // namespace orvix::platform
