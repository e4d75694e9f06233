#include "engine/protocol_run.h"

#include "engine/cvsgui_process.h"

namespace orvix {

std::unique_ptr<ProtocolRun> OpenProtocolRun(const std::vector<std::string>& argv,
                                             ConsoleCallbacks& callbacks, bool tty,
                                             const std::string& directory) {
    if (argv.empty() || argv[0].empty()) {
        static const char kText[] = "No CVS client program to start.";
        callbacks.consoleErr(kText, sizeof kText - 1, nullptr);
        return nullptr;
    }
    cvsgui::ProtocolOptions options;
    options.tty = tty;
    options.directory = directory;
    const std::vector<std::string> args(argv.begin() + 1, argv.end());
    return cvsgui::OpenProtocolProcess(argv[0], args, &callbacks, &options, 0);
}

} // namespace orvix
