#include "engine/protocol_run.h"

namespace orvix {

// Placeholder until the cvsgui protocol layer lands: protocol runs cannot be opened.
std::unique_ptr<ProtocolRun> OpenProtocolRun(const std::vector<std::string>&,
                                             ConsoleCallbacks& callbacks, bool,
                                             const std::string&) {
    static const char kText[] = "The cvsgui protocol is not available in this build.";
    callbacks.consoleErr(kText, sizeof kText - 1, nullptr);
    return nullptr;
}

} // namespace orvix
