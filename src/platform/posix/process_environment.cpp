#include "platform/process_environment.h"

extern char** environ;

namespace orvix::platform {

std::vector<std::string> CopyProcessEnvironment() {
    std::vector<std::string> entries;
    for (char** p = environ; p && *p; ++p)
        entries.emplace_back(*p);
    return entries;
}

bool EnvironmentNamesEqual(std::string_view a, std::string_view b) {
    return a == b;
}

} // namespace orvix::platform
