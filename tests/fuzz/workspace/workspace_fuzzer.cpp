// Feeds arbitrary text to the solution reader and to the project (XML) reader: every input
// ends in a result or messages, never in a crash, a hang or unbounded memory.
#include "solution_reader.h"
#include "xml_tree.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace orvix::wwhiz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<SolutionProject> projects;
    std::vector<std::string> messages;
    ParseSolutionText(text, "/fuzz/Fuzz.sln", projects, messages);
    std::string error;
    ParseXmlText(text, "/fuzz/Fuzz.vcproj", "VisualStudioProject", error);
    return 0;
}
