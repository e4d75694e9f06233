/*
 * Opens a pseudo-terminal pair and lends this process's terminal to a child's process group.
 * OpenPseudoTerminal returns 0 or an errno value and fills its result only after the last step has
 * succeeded. HandTo saves the terminal modes before giving the foreground away; Restore brings
 * back both, and does nothing unless a hand-over succeeded.
 */
#include "platform/pty.h"

#include "platform/posix/io.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace orvix::platform {

int OpenPseudoTerminal(PseudoTerminal& terminal) {
    UniqueFd master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!master)
        return errno;
    char name[128];
    if (::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0 ||
        ::ptsname_r(master.get(), name, sizeof name) != 0)
        return errno ? errno : EINVAL;
    terminal.master = std::move(master);
    terminal.slavePath = name;
    return 0;
}

bool TerminalEchoIsOff(int fd) {
    termios modes{};
    return ::tcgetattr(fd, &modes) == 0 && (modes.c_lflag & ECHO) == 0;
}

bool TerminalForeground::WeOwnTheTerminal() {
    return ::isatty(STDIN_FILENO) == 1 && ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
}

bool TerminalForeground::HandTo(pid_t group) {
    if (handed_ || group <= 0 || !WeOwnTheTerminal())
        return false;
    // Saved before the hand-over, because the new foreground group is free to change the modes.
    if (::tcgetattr(STDIN_FILENO, &modes_) != 0)
        return false;
    if (::tcsetpgrp(STDIN_FILENO, group) != 0)
        return false;
    handed_ = true;
    // A child that touched the terminal before it was its own was stopped: let it go on.
    ::kill(-group, SIGCONT);
    return true;
}

void TerminalForeground::Restore() {
    if (!handed_)
        return;
    handed_ = false;
    // From the background, taking the terminal back would stop us with SIGTTOU.
    sigset_t ttou, previous;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    pthread_sigmask(SIG_BLOCK, &ttou, &previous);
    // The foreground comes back first, then the modes; both calls need SIGTTOU blocked while we
    // are in the background.
    RetryOnEintr([] { return ::tcsetpgrp(STDIN_FILENO, ::getpgrp()); });
    RetryOnEintr([this] { return ::tcsetattr(STDIN_FILENO, TCSADRAIN, &modes_); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

} // namespace orvix::platform
