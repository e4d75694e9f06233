#include "hosts/cli/interrupt.h"

#include "platform/posix/io.h"

#include <atomic>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

namespace orvix::cli {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> g_received{0};
static_assert(std::atomic<int>::is_always_lock_free);
// The terminal and its modes at start, for the second signal (read-only while installed).
int g_tty = -1;
termios g_ttyModes{};
int g_wakeFd = -1; // the stop descriptor, signalled by every signal

// The parent pid field of /proc/PID/stat, read with async-signal-safe calls only.
pid_t ParentOf(const char* pidText) {
    char path[64] = "/proc/";
    std::size_t at = 6;
    for (const char* p = pidText; *p && at < sizeof path - 6; ++p)
        path[at++] = *p;
    for (const char* p = "/stat"; *p; ++p)
        path[at++] = *p;
    path[at] = '\0';
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char text[512];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return -1;
    // "pid (name) state ppid ...": the name may hold anything, so start after its last ')'.
    ssize_t nameEnd = -1;
    for (ssize_t i = 0; i < n; ++i)
        if (text[i] == ')')
            nameEnd = i;
    if (nameEnd < 0 || nameEnd + 4 >= n)
        return -1;
    ssize_t i = nameEnd + 2; // the state letter
    while (i < n && text[i] != ' ')
        ++i;
    pid_t ppid = 0;
    for (++i; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
        ppid = ppid * 10 + (text[i] - '0');
    return ppid;
}

// SIGKILL to every child of orvix and to its process group: the clients lead groups of
// their own, and one that ignores SIGTERM must not outlive orvix.
void KillChildren() {
    const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0)
        return;
    const pid_t self = ::getpid();
    alignas(8) char buffer[4096];
    while (true) {
        const long n = ::syscall(SYS_getdents64, proc, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (long at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] < '1' || name[0] > '9')
                continue;
            if (ParentOf(name) != self)
                continue;
            pid_t pid = 0;
            for (const char* p = name; *p >= '0' && *p <= '9'; ++p)
                pid = pid * 10 + (*p - '0');
            ::kill(-pid, SIGKILL); // its group, when it leads one
            ::kill(pid, SIGKILL);
        }
    }
    ::close(proc);
}

extern "C" void OnSignal(int signo) {
    const int savedErrno = errno;
    platform::EventFd::SignalDescriptor(g_wakeFd);
    int none = 0;
    if (g_received.compare_exchange_strong(none, signo)) {
        errno = savedErrno;
        return;
    }
    KillChildren();
    if (g_tty >= 0)
        ::tcsetattr(g_tty, TCSANOW, &g_ttyModes);
    ::signal(signo, SIG_DFL);
    ::raise(signo); // delivered with the default action once this handler returns
    errno = savedErrno;
}

} // namespace

InterruptHandlers::InterruptHandlers() {
    static_assert(sizeof kSignals / sizeof kSignals[0] == kSignalCount);
    g_received = 0;
    g_wakeFd = wake_.fd();
    g_tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (g_tty >= 0 && ::tcgetattr(g_tty, &g_ttyModes) != 0) {
        ::close(g_tty);
        g_tty = -1;
    }
    struct sigaction action {};
    action.sa_handler = OnSignal;
    action.sa_flags = SA_RESTART; // the add-in's threads need not expect EINTR
    sigemptyset(&action.sa_mask);
    for (int s : kSignals)
        sigaddset(&action.sa_mask, s);
    for (int i = 0; i < kSignalCount; ++i) {
        struct sigaction& old = previous_[i];
        // A signal ignored when orvix started (nohup, a background job) stays ignored.
        if (::sigaction(kSignals[i], nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
            ::sigaction(kSignals[i], &action, nullptr);
    }
}

InterruptHandlers::~InterruptHandlers() {
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &previous_[i], nullptr);
    if (g_tty >= 0)
        ::close(g_tty);
    g_tty = -1;
    g_wakeFd = -1;
}

int InterruptHandlers::Received() {
    return g_received.load();
}

} // namespace orvix::cli
