// Pseudo-terminals and the terminal's foreground, for clients that talk to a terminal.
//
// OpenPseudoTerminal makes a master/slave pair; the master stays with us (close-on-exec) and
// the slave is named by its path, for a child to open as its controlling terminal
// (SpawnRequest::terminal). No descriptor of the slave is kept: once the child and whatever
// it started have closed it, reading the master ends with EIO.
//
// TerminalForeground hands the terminal we run on to a child's process group for the length
// of its run, so that the child can read it, and takes it back with the terminal's modes as
// they were when it is destroyed, on every path. Used by the thread that runs the child.
#pragma once

#include "platform/unique_fd.h"

#include <string>
#include <sys/types.h>
#include <termios.h>

namespace orvix::platform {

struct PseudoTerminal {
    UniqueFd master;
    std::string slavePath;
};

// 0, or the errno value of the failure.
[[nodiscard]] int OpenPseudoTerminal(PseudoTerminal& terminal);

// True when the terminal (either side of a pseudo-terminal) does not echo what is typed:
// a program is reading a password.
bool TerminalEchoIsOff(int fd);

enum class TerminalReading {
    Reading,    // a process of the terminal's foreground group waits in a read of it
    NotReading, // none does (it sleeps, connects, writes, computes ...)
    Unknown,    // the system does not tell (no /proc, or not allowed to look)
};

// Whether a program on the pseudo-terminal is blocked reading it: a process of the
// terminal's foreground group (or the session led by leader, when the group cannot be had)
// sits in read(2) on the slave (or /dev/tty), or in poll/select waiting for it, as
// /proc/PID/syscall shows. reader gets the pid found.
// Any thread; costs a walk of /proc.
TerminalReading FindTerminalReader(int master, const std::string& slavePath, pid_t leader,
                                   pid_t* reader = nullptr);
// The same for one process found before (cheap enough to repeat while a question is open).
TerminalReading IsReadingTerminal(pid_t pid, const std::string& slavePath);

// Throws away what was typed into the pseudo-terminal and not read yet, so that it cannot
// answer the next question. 0, or the errno value of the failure.
int DiscardTerminalInput(const std::string& slavePath);

class TerminalForeground {
public:
    TerminalForeground() = default;
    ~TerminalForeground() { Restore(); }
    TerminalForeground(const TerminalForeground&) = delete;
    TerminalForeground& operator=(const TerminalForeground&) = delete;

    // True when our standard input is a terminal whose foreground is our process group.
    static bool WeOwnTheTerminal();
    // Makes group the terminal's foreground (and continues it, in case it read too early
    // and was stopped). False, changing nothing, when we do not own the terminal.
    bool HandTo(pid_t group);
    // Takes the foreground back and restores the modes; nothing when not handed over.
    void Restore();

private:
    bool handed_ = false;
    termios modes_{};
};

} // namespace orvix::platform
