#include "engine/cvs_invocation.h"

#include "engine/text_utils.h"
#include "platform/command_line.h"

namespace orvix {

std::string RedirectionFileName(const std::string& target) {
    std::string name;
    for (const auto& word : platform::SplitCommandLine(target)) {
        if (!name.empty())
            name += ' ';
        name += word;
    }
    return name;
}

CvsInvocation InvocationFromText(const std::string& commandLine, const std::string& directory,
                                 const std::string& loginRoot) {
    CvsInvocation run;
    run.commandLine = commandLine;
    std::string target;
    SplitRedirection(run.commandLine, target);
    run.outputFile = RedirectionFileName(target);
    run.detached = StripDetachMark(run.commandLine);
    run.argv = platform::SplitCommandLine(run.commandLine);
    run.directory = directory;
    run.loginRoot = loginRoot;
    return run;
}

} // namespace orvix
