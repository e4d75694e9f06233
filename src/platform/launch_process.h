// Starting a program detached from the add-in (an editor, a diff tool, WinCvs, the desktop's
// opener): a new session, standard streams on /dev/null, none of our descriptors, no blocked
// or ignored signal. The program is not a child of ours (an intermediate process starts it
// and exits at once), so it outlives the add-in and the host and never becomes our zombie.
//
//   std::string error;
//   auto editor = LaunchProcess("xterm -e vi \"" + file + "\"", nullptr, kShowNormal, &error);
//   if (!editor) { ... error ... }
//   while (editor->IsAlive(std::chrono::milliseconds(200))) { ... }
#pragma once

#include "platform/unique_fd.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>

namespace orvix::platform {

// Show-window values that callers pass; the window layer gives them a meaning.
inline constexpr int kShowNormal = 1;
inline constexpr int kShowMinimized = 2;
inline constexpr int kShowMaximized = 3;

// A program started detached (own session, outlives the add-in and the host, no zombie,
// none of our descriptors), held through a pidfd taken while it was certainly alive so
// that no call can ever reach an unrelated process that reused its pid. Move-only; letting
// it go leaves the program running. Calls on one object may come from any thread.
class LaunchedProcess {
public:
    LaunchedProcess(pid_t pid, UniqueFd pidfd, int showCommand, pid_t session = -1);

    pid_t ProcessId() const { return pid_; }
    int ShowCommand() const { return showCommand_; }        // kShowNormal, kShowMinimized, kShowMaximized
    bool IsAlive(std::chrono::milliseconds wait) const;     // still running after waiting up to `wait`
    bool WaitForExit(std::chrono::milliseconds timeout) const; // true once it has ended
    bool RequestClose() const;                              // SIGTERM (the window layer adds a polite close)
    bool Terminate() const;                                 // SIGKILL

    // The session the launch made for the program; -1 when unknown.
    pid_t SessionId() const { return session_; }
    // Once the program has ended: whether processes of that session still run (a launcher
    // that started the real program and exited). The id cannot name another session while
    // one of them lives, and a process that has it as its pid means none does.
    bool SessionLives() const;
    // Sends signo to every process of that session; false when none was reached.
    bool SignalSession(int signo) const;

private:
    bool Signal(int signo) const;

    pid_t pid_;
    UniqueFd pidfd_;
    int showCommand_;
    pid_t session_;
};

// Splits commandLine with SplitCommandLine (never a shell) and starts it in directory
// (null: the current folder). Empty with *error set (a message naming the program)
// when it could not be started.
std::optional<LaunchedProcess> LaunchProcess(const std::string& commandLine,
    const std::string* directory, int showWindow, std::string* error);

} // namespace orvix::platform
