// Command lines that start the scripted test child (tools/test_child) with given flags.
#pragma once

#include "platform/command_line.h"

#include <initializer_list>
#include <string>

namespace orvix::test {

inline std::string ChildCommand(std::initializer_list<std::string> flags) {
    std::string line = platform::QuoteArgument(ORVIX_TEST_CHILD);
    for (const auto& flag : flags)
        line += " " + platform::QuoteArgument(flag);
    return line;
}

} // namespace orvix::test
