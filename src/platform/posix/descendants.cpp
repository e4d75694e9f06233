// Killing everything this process started, from a signal handler: only async-signal-safe
// calls, no allocation, fixed buffers.
#include "platform/spawn.h"

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orvix::platform {

namespace {

// Enough for any run of ours; beyond it the rest still dies with its group or its parent.
constexpr int kMaxDescendants = 4096;

pid_t ParsePid(const char* text) {
    pid_t pid = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return -1;
        pid = pid * 10 + (*p - '0');
    }
    return pid;
}

// The parent pid field of /proc/PID/stat; -1 when it cannot be read.
pid_t ParentOf(int procFd, const char* pidText) {
    char path[32];
    std::size_t at = 0;
    for (const char* p = pidText; *p && at < sizeof path - 6; ++p)
        path[at++] = *p;
    for (const char* p = "/stat"; *p; ++p)
        path[at++] = *p;
    path[at] = '\0';
    const int fd = ::openat(procFd, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char text[512];
    ssize_t n;
    do {
        n = ::read(fd, text, sizeof text - 1);
    } while (n < 0 && errno == EINTR);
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

bool Contains(const pid_t* set, int count, pid_t pid) {
    for (int i = 0; i < count; ++i)
        if (set[i] == pid)
            return true;
    return false;
}

} // namespace

void KillAllDescendants() {
    const int savedErrno = errno;
    static pid_t found[kMaxDescendants];
    int count = 0;
    found[count++] = ::getpid();
    const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0) {
        errno = savedErrno;
        return;
    }
    // Each one found is stopped at once, so that it starts nothing more while the rest are
    // looked for; the walk repeats until a pass finds nobody new.
    bool grew = true;
    while (grew && count < kMaxDescendants) {
        grew = false;
        ::lseek(proc, 0, SEEK_SET);
        alignas(8) char buffer[4096];
        while (count < kMaxDescendants) {
            const long n = ::syscall(SYS_getdents64, proc, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (long at = 0; at < n && count < kMaxDescendants;) {
                const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
                at += entry->d_reclen;
                const pid_t pid = ParsePid(entry->d_name);
                if (pid <= 0 || Contains(found, count, pid))
                    continue;
                if (!Contains(found, count, ParentOf(proc, entry->d_name)))
                    continue;
                ::kill(pid, SIGSTOP);
                found[count++] = pid;
                grew = true;
            }
        }
    }
    ::close(proc);
    for (int i = 1; i < count; ++i) {
        ::kill(-found[i], SIGKILL); // its group, when it leads one
        ::kill(found[i], SIGKILL);
    }
    errno = savedErrno;
}

} // namespace orvix::platform
