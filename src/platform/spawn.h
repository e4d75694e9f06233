// Starting a child process from one value that describes it. There is no shell anywhere:
// the program and its arguments are an argv, and a program without a slash is looked up
// on the PATH of the environment the child gets.
//
//   SpawnRequest request;
//   request.argv = SplitCommandLine(line);
//   request.directory = "/work/copy";
//   request.stdoutFd = pipeWriteEnd.get();      // becomes the child's descriptor 1
//   ProcessHandle child;
//   if (int err = Spawn(request, child)) { ... FormatSystemError(err, "CreateProcess") ... }
//   int code = child.Wait();
//
// Every descriptor of ours is close-on-exec, and the child additionally closes every
// descriptor above its standard streams and the ones it was handed: nothing leaks into it.
// Start-up failures (no such program, a start folder that cannot be entered) are returned
// by Spawn as an errno value (a Windows error code on Windows); no child then exists.
//
// On Windows the descriptors are handles, the command line is built from argv with the
// quoting the C runtime splits back, only the handles given reach the child, and the child
// runs in a job object of its own, so that what it starts ends with it.
#pragma once

#include "platform/file_handle.h"

#include <optional>
#include <string>
#include <vector>

namespace orvix::platform {

struct SpawnRequest {
    // What a standard stream of the child is connected to: one of these or a descriptor.
    static constexpr FileHandle kInherit = -1;
    static constexpr FileHandle kNull = -2;

    std::vector<std::string> argv;        // argv[0] is the program
    std::optional<std::string> directory; // none: the current folder
    // "NAME=value" entries; none: the ChildEnvironment snapshot at the time of the call.
    std::optional<std::vector<std::string>> environment;
    FileHandle stdinFd = kInherit;
    FileHandle stdoutFd = kInherit;
    FileHandle stderrFd = kInherit;
    // A terminal device (a pseudo-terminal's slave): opened by the child as its standard
    // streams and, with Group::NewSession, its controlling terminal. The three descriptors
    // above are then not used.
    std::string terminal;
    // Further descriptors the child inherits. They arrive as 3, 4, ... in this order;
    // Spawn reports the numbers in ProcessHandle::inheritedFds().
    std::vector<FileHandle> inheritFds;
    enum class Group {
        Same,       // stays in our process group
        NewGroup,   // its own process group, so that signals reach what it starts
        NewSession, // detached: its own session and group
    } group = Group::NewGroup;
    // The child is killed (SIGKILL) when the thread that called Spawn ends, and so when
    // this process dies in any way, a SIGKILL of it too: for clients that must not outlive
    // the host. That thread must outlive the child; what the child starts is not covered.
    // On Windows the job object the child runs in already ends it with this process.
    bool dieWithCaller = false;
    // The child's console window on Windows (a POSIX system has none): a console of its
    // own, and how its window is shown (a SW_ value) when showWindow is not negative.
    bool newConsole = false;
    int showWindow = -1;
};

// What a failed start could not do.
enum class SpawnStage {
    Program, // find or execute the program
    Folder,  // enter the start folder
    Other,   // set the child up (descriptors, memory)
};

// Owns a started child. The destructor reaps a child that has ended; a child still running
// is killed (its whole group with SIGKILL when it leads one) and reaped, so that no zombie
// and no orphan is left behind. Move-only.
class ProcessHandle {
public:
    ProcessHandle() = default;
    ~ProcessHandle();
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;
    ProcessHandle(ProcessHandle&& other) noexcept;
    ProcessHandle& operator=(ProcessHandle&& other) noexcept;

    ProcessId pid() const { return pid_; }
    bool valid() const { return pid_ != 0 && pid_ != static_cast<ProcessId>(-1); }
    bool leadsGroup() const { return leadsGroup_; }
    // A pidfd that becomes readable when the child ends, or -1 when the kernel has none; on
    // Windows the process handle, signalled when the child ends.
    FileHandle pidfd() const { return pidfd_; }
    const std::vector<FileHandle>& inheritedFds() const { return inheritedFds_; }

    // True once the child has ended (reaps it without blocking).
    bool HasExited();
    // Waits up to timeoutMs (negative: without limit). True when the child has ended.
    bool WaitFor(int timeoutMs);
    // Waits without limit and returns the exit code (128 + N for a death by signal N).
    int Wait();
    // The exit code once the child has ended; 0 before.
    int ExitCode() const { return exitCode_; }
    // The signal that ended the child, 0 when it exited by itself (or has not ended); always
    // 0 on Windows, which has no signals.
    int ExitSignal() const { return exitSignal_; }
    // Asks the child (its group when it leads one) to end: SIGTERM on POSIX. On Windows,
    // where a console program has no such request it must honour, it ends the child and
    // what it started at once, with exit code 1. False when there is no child to ask.
    bool Stop() const;
    // Ends the child (its group, its job) at once: SIGKILL on POSIX; exit code 1 on Windows.
    bool Kill() const;
#ifndef _WIN32
    // Sends a signal to the child's group when it leads one, else to the child.
    bool Signal(int signo) const;
#endif
    // Forgets the child without killing it (for detached starts).
    void Detach();

private:
    friend int Spawn(const SpawnRequest&, ProcessHandle&, SpawnStage*);
    void Reset();
    bool Reap(bool block);

    ProcessId pid_ = static_cast<ProcessId>(-1);
    FileHandle pidfd_ = kNoHandle;
#ifdef _WIN32
    FileHandle job_ = kNoHandle; // the job the child and what it starts run in
#endif
    bool leadsGroup_ = false;
    bool exited_ = false;
    int exitCode_ = 0;
    int exitSignal_ = 0;
    std::vector<FileHandle> inheritedFds_;
};

// Starts the child. Returns 0 on success, else the errno value of the failure; failedAt
// (may be null) then tells which stage failed.
[[nodiscard]] int Spawn(const SpawnRequest& request, ProcessHandle& child,
                        SpawnStage* failedAt = nullptr);

// The exit code a shell reports for a command that could not be started: 127 when the
// program is not found, 126 for every other failure (not executable, an argument list too
// long, a start folder that cannot be entered).
inline constexpr int kExitProgramNotFound = 127;
inline constexpr int kExitCannotExecute = 126;
int StartFailureExitCode(int error, SpawnStage failedAt);

// SIGKILL to every process this one started and to all that those started (a member
// that moved to a session of its own too, while its parent lives), each with the
// process group it leads. Programs started detached (LaunchProcess) are no descendants
// and are left alone. Async-signal-safe: for a handler that ends the process at once.
void KillAllDescendants();

// Looks a program up the way Spawn does. Empty when it cannot be found.
std::string FindProgram(const std::string& program, const std::vector<std::string>& environment);

} // namespace orvix::platform
