// CCmdArgs describes one requested CVS operation: a command text and the paths of its
// targets. The functions beside it turn a command text into a full client command line
// (client program and global options in place of the leading word "cvs") and set the HOME
// that the client inherits.
#pragma once

#include <string>
#include <vector>

namespace orvix {

// Every path in double quotes, each followed by one blank; empty for no paths. A quote
// inside a name is doubled, so that SplitCommandLine gives every name back as one argument.
std::string QuotedTargets(const std::vector<std::string>& paths);

class CCmdArgs {
public:
    CCmdArgs() = default;
    CCmdArgs(const std::vector<std::string>& paths, int isCvs, std::string command,
             std::string options = {}, std::string preOptions = {});
    virtual ~CCmdArgs() = default;
    CCmdArgs(const CCmdArgs&) = default;
    CCmdArgs& operator=(const CCmdArgs&) = default;

    // isCvs: "cvs " + preOptions + command + options; otherwise the command unchanged.
    std::string GetCommand() const;
    // Every target in double quotes, each followed by one blank (QuotedTargets).
    std::string GetTargets() const { return QuotedTargets(targetPaths); }
    const std::vector<std::string>& GetTargetPaths() const { return targetPaths; }

    int isCvs = 0;
    // The paths as the client gets them, without quotes.
    std::vector<std::string> targetPaths;
    std::string command;
    std::string options;
    std::string preOptions;
};

// Replaces a leading word "cvs" (exactly, in lower case) by the client prefix and the
// global options. Other commands come back trimmed.
std::string ExpandCvsPrefix(const std::string& command, const std::string& client);

// The global options from the settings: "-r ", "-q "/"-Q ", "-z%d ", the other options.
std::string GetGlobalOptions();

// The client program, quoted when it holds a blank, followed by one blank.
std::string GetClientPrefix(const std::string& client);

// Remembers the environment's HOME; called once while the add-in connects.
void CaptureHome();
// Gives the clients started from now on the captured HOME or CVSCvsHome, by the settings;
// when that text is empty they start without HOME.
void ApplyHome();
// The HOME text taken by CaptureHome (empty before).
std::string CapturedHome();

} // namespace orvix
