#include "platform/pty.h"

#include "platform/posix/io.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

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

namespace {

// The terminal device's number, or 0.
dev_t DeviceOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) ? st.st_rdev : 0;
}

bool ReadWholeLine(const std::string& path, std::string& line) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return false;
    char buffer[512];
    const ssize_t n = ReadSome(fd.get(), buffer, sizeof buffer - 1);
    if (n <= 0)
        return false;
    line.assign(buffer, static_cast<std::size_t>(n));
    return true;
}

bool IsReadCall(long number) {
    switch (number) {
    case SYS_read:
    case SYS_readv:
    case SYS_pread64:
    case SYS_preadv:
        return true;
    default:
        return false;
    }
}

// The calls that wait for input on a list of descriptors: poll-like (a pollfd array and its
// length) or select-like (a count and the set of descriptors to read).
enum class WaitCall { None, Poll, Select };

WaitCall WaitCallOf(long number) {
    switch (number) {
#ifdef SYS_poll
    case SYS_poll:
#endif
    case SYS_ppoll:
        return WaitCall::Poll;
#ifdef SYS_select
    case SYS_select:
#endif
    case SYS_pselect6:
        return WaitCall::Select;
    default:
        return WaitCall::None;
    }
}

bool ReadControllingTerminal(pid_t pid, dev_t& terminal);

// Whether descriptor fd of the process is the terminal (or /dev/tty while the terminal is
// its own); Unknown when it cannot be looked at.
TerminalReading DescriptorIsTerminal(pid_t pid, unsigned long long fd, dev_t device) {
    if (fd > 1u << 20)
        return TerminalReading::NotReading;
    struct stat st {};
    if (::stat(("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd)).c_str(), &st) != 0)
        return TerminalReading::Unknown;
    if (!S_ISCHR(st.st_mode))
        return TerminalReading::NotReading;
    if (st.st_rdev == device)
        return TerminalReading::Reading;
    dev_t own = 0;
    if (st.st_rdev == makedev(5, 0) && ReadControllingTerminal(pid, own) && own == device)
        return TerminalReading::Reading;
    return TerminalReading::NotReading;
}

// Copies size bytes at address in the process (which must be ours to look at, as its system
// call is); false when it cannot.
bool ReadProcessMemory(pid_t pid, unsigned long long address, void* into, std::size_t size) {
    iovec local{into, size};
    iovec remote{reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), size};
    return ::process_vm_readv(pid, &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

// A process waiting in poll or select: reading when the terminal is among the descriptors
// it waits to read.
TerminalReading WaitingOnTerminal(pid_t pid, WaitCall call, unsigned long long first,
                                  unsigned long long second, dev_t device) {
    constexpr unsigned long long kMaxDescriptors = 256;
    if (call == WaitCall::Poll) {
        const unsigned long long count = std::min(second, kMaxDescriptors);
        std::vector<pollfd> fds(static_cast<std::size_t>(count));
        if (count == 0 || !ReadProcessMemory(pid, first, fds.data(), fds.size() * sizeof(pollfd)))
            return count == 0 ? TerminalReading::NotReading : TerminalReading::Unknown;
        for (const pollfd& fd : fds)
            if (fd.fd >= 0 && (fd.events & POLLIN) &&
                DescriptorIsTerminal(pid, static_cast<unsigned long long>(fd.fd), device) ==
                    TerminalReading::Reading)
                return TerminalReading::Reading;
        return TerminalReading::NotReading;
    }
    // select(nfds, readfds, ...): the set is a bit array of nfds bits.
    const unsigned long long count = std::min(first, kMaxDescriptors);
    if (count == 0 || second == 0)
        return TerminalReading::NotReading;
    std::vector<unsigned char> bits(static_cast<std::size_t>((count + 7) / 8));
    if (!ReadProcessMemory(pid, second, bits.data(), bits.size()))
        return TerminalReading::Unknown;
    for (unsigned long long fd = 0; fd < count; ++fd)
        if ((bits[fd / 8] >> (fd % 8)) & 1u)
            if (DescriptorIsTerminal(pid, fd, device) == TerminalReading::Reading)
                return TerminalReading::Reading;
    return TerminalReading::NotReading;
}

// Reading: blocked in a read whose descriptor is the terminal (or /dev/tty while the
// terminal is the process's own, where a password prompt reads), or waiting in poll or
// select for the terminal to have input. Unknown when its system call cannot be seen.
TerminalReading ReadingDevice(pid_t pid, dev_t device) {
    std::string call;
    if (!ReadWholeLine("/proc/" + std::to_string(pid) + "/syscall", call))
        return TerminalReading::Unknown;
    // "NR arg0 arg1 ... sp pc" while blocked in a call; "running", or "-1 sp pc" otherwise.
    char* end = nullptr;
    const long number = std::strtol(call.c_str(), &end, 10);
    if (end == call.c_str())
        return TerminalReading::NotReading;
    const unsigned long long first = std::strtoull(end, &end, 16);
    const unsigned long long second = std::strtoull(end, &end, 16);
    if (IsReadCall(number))
        return DescriptorIsTerminal(pid, first, device);
    if (const WaitCall wait = WaitCallOf(number); wait != WaitCall::None)
        return WaitingOnTerminal(pid, wait, first, second, device);
    return TerminalReading::NotReading;
}

// What /proc/PID/stat says of a process: its group, its session and its controlling
// terminal (tty_nr).
struct ProcessStat {
    pid_t group = 0;
    pid_t session = 0;
    dev_t terminal = 0;
};

bool ReadProcessStat(pid_t pid, ProcessStat& out) {
    std::string stat;
    if (!ReadWholeLine("/proc/" + std::to_string(pid) + "/stat", stat))
        return false;
    // "pid (comm) state ppid pgrp session tty_nr ..."; comm may hold anything but ends at the
    // last ')'.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return false;
    char state = 0;
    long ppid = 0, pgrp = 0, sid = 0, ttyNr = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %ld %ld %ld %ld", &state, &ppid, &pgrp, &sid,
                    &ttyNr) != 5)
        return false;
    out.group = static_cast<pid_t>(pgrp);
    out.session = static_cast<pid_t>(sid);
    // The kernel's encoding: minor in bits 31-20 and 7-0, major in bits 15-8.
    const auto nr = static_cast<unsigned long>(ttyNr);
    out.terminal = makedev((nr >> 8) & 0xfff, (nr & 0xff) | ((nr >> 12) & 0xfff00));
    return true;
}

bool ReadControllingTerminal(pid_t pid, dev_t& terminal) {
    ProcessStat stat;
    if (!ReadProcessStat(pid, stat))
        return false;
    terminal = stat.terminal;
    return true;
}

} // namespace

TerminalReading IsReadingTerminal(pid_t pid, const std::string& slavePath) {
    const dev_t device = DeviceOf(slavePath);
    if (pid <= 0 || device == 0)
        return TerminalReading::Unknown;
    return ReadingDevice(pid, device);
}

TerminalReading FindTerminalReader(int master, const std::string& slavePath, pid_t leader,
                                   pid_t* reader) {
    const dev_t device = DeviceOf(slavePath);
    if (device == 0)
        return TerminalReading::Unknown;
    // Only the foreground group can read a terminal; without it, the client's session.
    const pid_t foreground = master >= 0 ? ::tcgetpgrp(master) : -1;
    const std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), &::closedir);
    if (!proc)
        return TerminalReading::Unknown;
    TerminalReading result = TerminalReading::Unknown;
    while (const dirent* entry = ::readdir(proc.get())) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        ProcessStat stat;
        if (!ReadProcessStat(static_cast<pid_t>(pid), stat))
            continue;
        if (foreground > 0 ? stat.group != foreground : stat.session != leader)
            continue;
        const TerminalReading found = ReadingDevice(static_cast<pid_t>(pid), device);
        if (found == TerminalReading::Reading) {
            if (reader)
                *reader = static_cast<pid_t>(pid);
            result = found;
            break;
        }
        if (found == TerminalReading::NotReading)
            result = found;
    }
    return result;
}

int DiscardTerminalInput(const std::string& slavePath) {
    // The input waits in the slave's queue; only the slave's side can flush it.
    UniqueFd slave(::open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!slave)
        return errno;
    return ::tcflush(slave.get(), TCIFLUSH) == 0 ? 0 : errno;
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
