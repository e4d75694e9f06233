// Starting a program detached from the add-in: a new session, standard streams on
// /dev/null, none of our descriptors, and never waited for. The program is not a child of
// ours (it is started through an intermediate process), so it leaves no zombie behind.
#pragma once

#include <string>
#include <sys/types.h>

namespace orvix::platform {

struct ProcessInformation {
    pid_t processId = 0;
};

// Show-window values that callers pass; the window layer gives them a meaning.
inline constexpr int kShowNormal = 1;

// Splits the command line with SplitCommandLine and starts it in directory (null: the
// current folder). Returns whether the program started; a missing program or folder is a
// failure. showWindow is kept for the window layer and has no effect yet.
[[nodiscard]] bool LaunchProcess(const std::string& commandLine, const std::string* directory,
                                 int showWindow, ProcessInformation* information);

} // namespace orvix::platform
