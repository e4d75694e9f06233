// CvsInvocation is one entry of the runner's queue as data: the client's command line,
// the folder it runs in, where its standard output goes and whether it is started
// detached. The executor fills it from the command it composed; a command line typed as
// text is split into it once, by InvocationFromText, where it comes in.
// A plain value: any thread may make, copy and read one.
#pragma once

#include <string>
#include <vector>

namespace orvix {

struct CvsInvocation {
    // The command line shown in the header and run, without the output file or the
    // detach mark.
    std::string commandLine;
    // The child's arguments, the program first; made with the command line, so the runner
    // splits nothing.
    std::vector<std::string> argv;
    std::string directory;
    // The file that takes the client's standard output, as a file name (no quotes),
    // resolved against directory when relative; empty: the pane.
    std::string outputFile;
    // Started without waiting, capturing or an exit line (an external diff program).
    bool detached = false;
    // The pserver root a run failing for want of a login offers to log in to; empty: none.
    std::string loginRoot;
};

// A redirection target as a file name: quotes removed, words joined by one blank.
std::string RedirectionFileName(const std::string& target);

// A command line given as text ("... > FILE", a leading "*" for detached), split once,
// argv included.
CvsInvocation InvocationFromText(const std::string& commandLine, const std::string& directory,
                                 const std::string& loginRoot = {});

} // namespace orvix
