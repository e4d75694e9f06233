#include "platform/launch_process.h"

#include "platform/child_environment.h"
#include "platform/command_line.h"
#include "platform/spawn.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <string_view>
#include <vector>

namespace orvix::platform {

namespace {

struct LaunchReport {
    pid_t pid = 0;
    int error = 0;
};

// Reads exactly size bytes unless end of file comes first; returns the count read.
size_t ReadFully(int fd, void* buffer, size_t size) {
    size_t done = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (done < size) {
        ssize_t r = ::read(fd, bytes + done, size - done);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        done += static_cast<size_t>(r);
    }
    return done;
}

void WriteAll(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t w = ::write(fd, bytes, size);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return;
        bytes += w;
        size -= static_cast<size_t>(w);
    }
}

// A descriptor kept clear of 0-2, in case a standard stream of ours is closed.
bool KeepAboveStandardStreams(UniqueFd& fd) {
    if (fd.get() >= 3)
        return true;
    UniqueFd high(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 3));
    if (!high)
        return false;
    fd = std::move(high);
    return true;
}

std::optional<LaunchedProcess> Failure(std::string* error, const std::string& program,
                                       const std::string& reason) {
    if (error)
        *error = "cannot start " + program + ": " + reason;
    return std::nullopt;
}

std::optional<LaunchedProcess> Failure(std::string* error, const std::string& program, int err) {
    return Failure(error, program, std::generic_category().message(err));
}

int OpenPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
    long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0)
        ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
#else
    (void)pid;
    errno = ENOSYS;
    return -1;
#endif
}

// The session field of /proc/PID/stat; -1 when it cannot be read.
pid_t SessionOf(const char* pidText) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%s/stat", pidText);
    const UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
    if (!fd)
        return -1;
    char text[512];
    const ssize_t n = ::read(fd.get(), text, sizeof text - 1);
    if (n <= 0)
        return -1;
    text[n] = '\0';
    // "pid (name) state ppid pgrp session ...": the name may hold anything.
    const char* end = nullptr;
    for (const char* p = text; *p; ++p)
        if (*p == ')')
            end = p;
    char state = 0;
    long parent = 0, group = 0, session = 0;
    if (!end || std::sscanf(end + 1, " %c %ld %ld %ld", &state, &parent, &group, &session) != 4)
        return -1;
    return state == 'Z' ? -1 : static_cast<pid_t>(session);
}

// The pids of the running processes of a session.
std::vector<pid_t> SessionMembers(pid_t session) {
    std::vector<pid_t> members;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return members;
    while (const dirent* entry = ::readdir(proc)) {
        const std::string_view name = entry->d_name;
        if (name.empty() || name.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        if (SessionOf(entry->d_name) == session)
            members.push_back(static_cast<pid_t>(std::stol(std::string(name))));
    }
    ::closedir(proc);
    return members;
}

} // namespace

LaunchedProcess::LaunchedProcess(pid_t pid, UniqueFd pidfd, int showCommand, pid_t session)
    : pid_(pid), pidfd_(std::move(pidfd)), showCommand_(showCommand), session_(session) {}

bool LaunchedProcess::IsAlive(std::chrono::milliseconds wait) const {
    if (!pidfd_)
        return false;
    // The pidfd turns readable when the program has ended.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{pidfd_.get(), POLLIN, 0};
        const int r = ::poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (r < 0 && errno == EINTR)
            continue;
        return r == 0;
    }
}

bool LaunchedProcess::WaitForExit(std::chrono::milliseconds timeout) const {
    return !IsAlive(timeout);
}

bool LaunchedProcess::RequestClose() const {
    return Signal(SIGTERM);
}

bool LaunchedProcess::Terminate() const {
    return Signal(SIGKILL);
}

bool LaunchedProcess::SessionLives() const {
    if (IsAlive(std::chrono::milliseconds(0)))
        return false;
    if (session_ <= 0 || ::kill(session_, 0) == 0 || errno != ESRCH)
        return false; // the id is another process's pid now
    return !SessionMembers(session_).empty();
}

bool LaunchedProcess::SignalSession(int signo) const {
    if (!SessionLives())
        return false;
    bool reached = false;
    for (pid_t member : SessionMembers(session_))
        reached = ::kill(member, signo) == 0 || reached;
    return reached;
}

bool LaunchedProcess::Signal(int signo) const {
    // Through the pidfd only: once the program is gone the call fails with ESRCH, even
    // when its pid already names another process. An ended program that nobody has reaped
    // yet would still take the signal: it is not running, so nothing is sent.
#ifdef SYS_pidfd_send_signal
    return IsAlive(std::chrono::milliseconds(0)) &&
           ::syscall(SYS_pidfd_send_signal, pidfd_.get(), signo, nullptr, 0U) == 0;
#else
    (void)signo;
    return false;
#endif
}

std::optional<LaunchedProcess> LaunchProcess(const std::string& commandLine,
                                             const std::string* directory, int showWindow,
                                             std::string* error) {
    std::vector<std::string> args = SplitCommandLine(commandLine);
    if (args.empty())
        return Failure(error, "a program", "the command line is empty");
    std::vector<std::string> environment = ChildEnvironment::Instance().Snapshot();
    std::string program = FindProgram(args[0], environment);
    if (program.empty())
        return Failure(error, args[0], "no such program");
    if (program[0] != '/') {
        char cwd[4096];
        if (!::getcwd(cwd, sizeof cwd))
            return Failure(error, args[0], errno);
        program.insert(0, "/");
        program.insert(0, cwd);
    }
    if (directory && !directory->empty()) {
        struct stat st {};
        if (::stat(directory->c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return Failure(error, args[0], "the folder " + *directory + " cannot be entered");
    }

    // Everything the children use is prepared before fork: between fork and exec only
    // async-signal-safe calls are made.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const char* dir = (directory && !directory->empty()) ? directory->c_str() : nullptr;

    // The report pipe tells us the program's pid, and an exec failure; the go pipe holds the
    // program back until we hold its pidfd, so that the pid cannot have been reused by then.
    UniqueFd reportRead, reportWrite, goRead, goWrite;
    if (!MakePipe(reportRead, reportWrite) || !MakePipe(goRead, goWrite))
        return Failure(error, args[0], errno);
    if (!KeepAboveStandardStreams(reportWrite) || !KeepAboveStandardStreams(goRead))
        return Failure(error, args[0], errno);
    const int reportFd = reportWrite.get();
    const int goFd = goRead.get();
    const int goWriteFd = goWrite.get();
    const int reportReadFd = reportRead.get();
    const int keepLow = reportFd < goFd ? reportFd : goFd;
    const int keepHigh = reportFd < goFd ? goFd : reportFd;
    // The program starts with no signal blocked and none ignored, whatever the calling
    // thread had.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;

    pid_t intermediate = ::fork();
    if (intermediate < 0)
        return Failure(error, args[0], errno);
    if (intermediate == 0) {
        // Our ends stay with us: the go pipe must read as ended once we let go of it.
        ::close(goWriteFd);
        ::close(reportReadFd);
        ::setsid();
        pid_t grandchild = ::_Fork();
        if (grandchild != 0) {
            LaunchReport report{grandchild, grandchild < 0 ? errno : 0};
            WriteAll(reportFd, &report, sizeof report);
            ::_exit(0);
        }
        // Wait for the go: a byte, or the end of the pipe when the launcher is gone.
        char go = 0;
        while (::read(goFd, &go, 1) < 0 && errno == EINTR) {
        }
        for (int signo = 1; signo < NSIG; ++signo)
            ::sigaction(signo, &defaultAction, nullptr);
        ::sigprocmask(SIG_SETMASK, &noSignals, nullptr);
        int failure = 0;
        if (dir && ::chdir(dir) != 0)
            failure = errno;
        if (!failure) {
            int devNull = ::open("/dev/null", O_RDWR);
            if (devNull < 0) {
                failure = errno;
            } else {
                ::dup2(devNull, 0);
                ::dup2(devNull, 1);
                ::dup2(devNull, 2);
                if (devNull > 2)
                    ::close(devNull);
            }
        }
        if (!failure) {
            // Close everything but the report pipe, which closes itself on exec.
            ::close(goFd);
            if (keepLow > 3)
                ::syscall(SYS_close_range, 3U, static_cast<unsigned>(keepLow - 1), 0U);
            if (keepHigh > keepLow + 1)
                ::syscall(SYS_close_range, static_cast<unsigned>(keepLow + 1),
                          static_cast<unsigned>(keepHigh - 1), 0U);
            ::syscall(SYS_close_range, static_cast<unsigned>(keepHigh + 1), ~0U, 0U);
            ::execve(program.c_str(), argv.data(), envp.data());
            failure = errno;
        }
        LaunchReport report{0, failure};
        WriteAll(reportFd, &report, sizeof report);
        ::_exit(127);
    }

    reportWrite.reset();
    goRead.reset();
    int status = 0;
    while (::waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
    }
    LaunchReport started{};
    if (ReadFully(reportRead.get(), &started, sizeof started) != sizeof started)
        return Failure(error, args[0], "the start was cut short");
    if (started.error != 0 || started.pid <= 0)
        return Failure(error, args[0], started.error ? started.error : ECHILD);
    // The program waits for the go, so this pidfd is certainly its own.
    UniqueFd pidfd(OpenPidfd(started.pid));
    if (!pidfd) {
        // Still held back, so the pid is its own: it must not run without a handle.
        const int pidfdError = errno;
        ::kill(started.pid, SIGKILL);
        return Failure(error, args[0], pidfdError);
    }
    // Its session, made by the launch, while it is certainly the program's.
    const pid_t session = ::getsid(started.pid);
    goWrite.reset();
    // A second report comes only when exec failed in the program.
    LaunchReport failed{};
    if (ReadFully(reportRead.get(), &failed, sizeof failed) == sizeof failed && failed.error != 0)
        return Failure(error, args[0], failed.error);
    return LaunchedProcess(started.pid, std::move(pidfd), showWindow, session);
}

} // namespace orvix::platform
