#include "platform/launch_process.h"

#include "platform/child_environment.h"
#include "platform/command_line.h"
#include "platform/spawn.h"
#include "platform/unique_fd.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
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

} // namespace

bool LaunchProcess(const std::string& commandLine, const std::string* directory, int showWindow,
                   ProcessInformation* information) {
    (void)showWindow;
    std::vector<std::string> args = SplitCommandLine(commandLine);
    if (args.empty())
        return false;
    std::vector<std::string> environment = ChildEnvironment::Instance().Snapshot();
    std::string program = FindProgram(args[0], environment);
    if (program.empty())
        return false;
    if (program[0] != '/') {
        char cwd[4096];
        if (!::getcwd(cwd, sizeof cwd))
            return false;
        program.insert(0, "/");
        program.insert(0, cwd);
    }
    if (directory && !directory->empty()) {
        struct stat st {};
        if (::stat(directory->c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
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

    UniqueFd reportRead, reportWrite;
    if (!MakePipe(reportRead, reportWrite))
        return false;
    if (reportWrite.get() < 3) { // a standard stream of ours is closed: keep clear of 0-2
        UniqueFd high(::fcntl(reportWrite.get(), F_DUPFD_CLOEXEC, 3));
        if (!high)
            return false;
        reportWrite = std::move(high);
    }
    const int reportFd = reportWrite.get();
    // The program starts with no signal blocked and none ignored, whatever the calling
    // thread had.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;

    pid_t intermediate = ::fork();
    if (intermediate < 0)
        return false;
    if (intermediate == 0) {
        ::setsid();
        pid_t grandchild = ::_Fork();
        if (grandchild != 0) {
            LaunchReport report{grandchild, grandchild < 0 ? errno : 0};
            WriteAll(reportFd, &report, sizeof report);
            ::_exit(0);
        }
        for (int signo = 1; signo < NSIG; ++signo)
            ::sigaction(signo, &defaultAction, nullptr);
        ::sigprocmask(SIG_SETMASK, &noSignals, nullptr);
        int error = 0;
        if (dir && ::chdir(dir) != 0)
            error = errno;
        if (!error) {
            int devNull = ::open("/dev/null", O_RDWR);
            if (devNull < 0) {
                error = errno;
            } else {
                ::dup2(devNull, 0);
                ::dup2(devNull, 1);
                ::dup2(devNull, 2);
                if (devNull > 2)
                    ::close(devNull);
            }
        }
        if (!error) {
            // Close everything but the report pipe, which closes itself on exec.
            if (reportFd > 3)
                ::syscall(SYS_close_range, 3U, static_cast<unsigned>(reportFd - 1), 0U);
            ::syscall(SYS_close_range, static_cast<unsigned>(reportFd + 1), ~0U, 0U);
            ::execve(program.c_str(), argv.data(), envp.data());
            error = errno;
        }
        LaunchReport report{0, error};
        WriteAll(reportFd, &report, sizeof report);
        ::_exit(127);
    }

    reportWrite.reset();
    int status = 0;
    while (::waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
    }
    LaunchReport started{};
    if (ReadFully(reportRead.get(), &started, sizeof started) != sizeof started)
        return false;
    if (started.error != 0 || started.pid <= 0)
        return false;
    // A second report comes only when exec failed in the grandchild.
    LaunchReport failed{};
    if (ReadFully(reportRead.get(), &failed, sizeof failed) == sizeof failed && failed.error != 0)
        return false;
    if (information)
        information->processId = started.pid;
    return true;
}

} // namespace orvix::platform
