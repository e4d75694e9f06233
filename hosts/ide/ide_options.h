// The command line of `orvix-ide`: [OPTIONS] [SOLUTION|FOLDER] [FILE...].
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvix::ide {

struct IdeOptions {
    std::string workspace;          // a .sln or .vcproj file, or a folder; may be empty
    std::vector<std::string> files; // files to open in the editor
    std::optional<std::string> registry;
    std::optional<std::string> uiScript; // answers for dialogs and message boxes
    bool help = false;
    bool version = false;
};

// The first argument is the workspace when it names a folder or a solution or project file;
// every other argument is a file. False with a message for an unknown option or a missing
// option value. "--" ends the options.
[[nodiscard]] bool ParseIdeOptions(const std::vector<std::string>& args, IdeOptions& options,
                                   std::string& error);

// True for names ending in .sln or .vcproj (any case).
[[nodiscard]] bool IsSolutionFileName(const std::string& path);

std::string IdeUsageText();

} // namespace orvix::ide
