/*
 * Starts a client through the protocol layer. A missing program name is reported to the console
 * here; otherwise the arguments and options are passed on and the layer's result is returned.
 */
#include "engine/protocol_run.h"

#include "engine/cvsgui_process.h"
#include "platform/spawn.h"

namespace orvix {

std::unique_ptr<ProtocolRun> OpenProtocolRun(const std::vector<std::string>& argv,
                                             ConsoleCallbacks& callbacks, bool tty,
                                             const std::string& directory, int* failureCode,
                                             std::optional<std::vector<std::string>> environment) {
    int ignored = 0;
    // Lets the code below write the exit code without testing for null.
    int& code = failureCode ? *failureCode : ignored;
    code = platform::kExitCannotExecute;
    if (argv.empty() || argv[0].empty()) {
        code = platform::kExitProgramNotFound;
        static const char kText[] = "No CVS client program to start.";
        callbacks.consoleErr(kText, sizeof kText - 1, nullptr);
        return nullptr;
    }
    cvsgui::ProtocolOptions options;
    options.tty = tty;
    options.directory = directory;
    // The opener gets the address of the code already set to kExitCannotExecute, so that value
    // stands unless it stores another.
    options.startFailureCode = &code;
    options.environment = std::move(environment);
    const std::vector<std::string> args(argv.begin() + 1, argv.end());
    return cvsgui::OpenProtocolProcess(argv[0], args, &callbacks, &options, 0);
}

} // namespace orvix
