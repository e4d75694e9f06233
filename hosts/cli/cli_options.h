// The command line of `orvix`: a subcommand with its arguments, and global options that
// may stand before or after them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvix::cli {

struct Options {
    std::string subcommand; // register, unregister, exec, commands, reg
    std::vector<std::string> arguments;
    std::optional<std::string> module;
    std::optional<std::string> file;
    std::optional<std::string> workspace;
    std::optional<std::string> registry;
    std::optional<std::string> uiScript; // answers the Qt dialogs and message boxes
    std::optional<std::string> keys;     // exec: the modifier keys held, "ctrl+shift"
    bool showStatus = false;
    std::optional<bool> answer; // --yes / --no
    bool help = false;
    bool version = false;
};

// False with a message for an unknown option, a missing or empty option value, or an option
// that the command does not take.
[[nodiscard]] bool ParseOptions(int argc, char** argv, Options& options, std::string& error);

std::string UsageText();

} // namespace orvix::cli
