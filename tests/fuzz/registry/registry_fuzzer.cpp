// Imports arbitrary REGEDIT4 text into an empty registry in memory, exports it, imports the
// export into a second registry and exports again: whatever an import accepts must come
// back from its own export unchanged.
#include "platform/registry/registry.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using orvix::platform::Registry;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Registry first(":memory:");
    std::string error;
    if (!first.ImportText(text, error))
        return 0;
    const std::string exported = first.ExportText("");
    Registry second(":memory:");
    if (!second.ImportText(exported, error))
        std::abort(); // our own export must import
    if (second.ExportText("") != exported)
        std::abort();
    return 0;
}
