// Splits arbitrary bytes as an argument list (NUL separates the arguments), quotes each with
// QuoteArgument, joins them with blanks and splits the line again: the same arguments must
// come back. Splitting any line at all must not crash either.
#include "platform/command_line.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace orvix::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    (void)SplitCommandLine(input);
    std::vector<std::string> argv;
    std::size_t start = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\0', start);
        if (end == std::string::npos)
            end = input.size();
        argv.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    for (bool always : {false, true}) {
        std::string line;
        for (const std::string& argument : argv) {
            if (!line.empty())
                line += ' ';
            line += QuoteArgument(argument, always);
        }
        if (SplitCommandLine(line) != argv)
            std::abort();
    }
    return 0;
}
