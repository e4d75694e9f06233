#include "platform/spawn.h"

#include "platform/child_environment.h"
#include "platform/unique_fd.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace orvix::platform {

namespace {

// Gives a descriptor that becomes readable when the child ends, so WaitFor can sleep in poll.
// Without kernel support the result is -1 and WaitFor falls back to short sleeps.
int OpenPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
    long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        int flags = ::fcntl(static_cast<int>(fd), F_GETFD);
        ::fcntl(static_cast<int>(fd), F_SETFD, flags | FD_CLOEXEC);
        return static_cast<int>(fd);
    }
#endif
    (void)pid;
    return -1;
}

// Searches the child's environment, not ours, so the program is found with the PATH it will run
// under. The first PATH entry wins, even when its value is empty.
std::string LookupPath(const std::vector<std::string>& environment) {
    for (const auto& entry : environment)
        if (entry.rfind("PATH=", 0) == 0)
            return entry.substr(5);
    return "/usr/local/bin:/usr/bin:/bin";
}

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// Makes a relative path absolute against the current folder (unchanged when that fails).
std::string MakeAbsolute(const std::string& path) {
    char cwd[4096];
    if (path.empty() || path[0] == '/' || !::getcwd(cwd, sizeof cwd))
        return path;
    std::string absolute(cwd);
    absolute += '/';
    absolute += path;
    return absolute;
}

// Maps a wait status to one number as shells do: exit(3) gives 3, and death by SIGKILL (9) gives
// 128 + 9 = 137.
int DecodeStatus(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 0;
}

// posix_spawn file actions, released on every path.
class FileActions {
public:
    // ok_ records whether init worked; the destructor destroys only what was set up.
    FileActions() { ok_ = ::posix_spawn_file_actions_init(&actions_) == 0; }
    ~FileActions() {
        if (ok_)
            ::posix_spawn_file_actions_destroy(&actions_);
    }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    bool ok() const { return ok_; }
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
    bool ok_ = false;
};

class SpawnAttributes {
public:
    SpawnAttributes() { ok_ = ::posix_spawnattr_init(&attr_) == 0; }
    ~SpawnAttributes() {
        if (ok_)
            ::posix_spawnattr_destroy(&attr_);
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    bool ok() const { return ok_; }
    posix_spawnattr_t* get() { return &attr_; }

private:
    posix_spawnattr_t attr_{};
    bool ok_ = false;
};

// The signals a child gets back at their default action.
constexpr int kDefaultSignals[] = {SIGPIPE, SIGINT, SIGQUIT, SIGTERM,
                                   SIGHUP,  SIGCHLD, SIGUSR1, SIGUSR2};

// What a child started by ForkAndExec tells us when it could not get to its program.
struct StartReport {
    int error = 0;
    SpawnStage stage = SpawnStage::Other;
};

// A descriptor the child keeps as its own (clears close-on-exec), or moves there.
bool PlaceDescriptor(int source, int target) {
    if (source == target) {
        const int flags = ::fcntl(source, F_GETFD);
        return flags >= 0 && ::fcntl(source, F_SETFD, flags & ~FD_CLOEXEC) == 0;
    }
    return ::dup2(source, target) == target;
}

// The start that posix_spawn cannot do: the child asks for the parent-death signal before
// it runs its program. Between fork and exec only async-signal-safe calls are made; what
// they need is prepared by the caller.
struct ForkStart {
    const char* program;
    char* const* argv;
    char* const* envp;
    const char* terminal;  // null: the stream sources below
    const int* streams;    // three sources for 0, 1, 2 (SpawnRequest::kInherit: left alone)
    const int* inherited;  // sources for 3, 4, ...
    int inheritedCount;
    int firstFree;         // everything from here up is closed
    const char* directory; // null: the current folder
    SpawnRequest::Group group;
};

int ForkAndExec(const ForkStart& start, pid_t& pidOut, SpawnStage& stage) {
    UniqueFd reportRead, reportWrite;
    if (!MakePipe(reportRead, reportWrite))
        return errno;
    // Above everything the child maps, so that none of its dup2 calls overwrites it.
    if (reportWrite.get() < start.firstFree) {
        UniqueFd high(::fcntl(reportWrite.get(), F_DUPFD_CLOEXEC, start.firstFree));
        if (!high)
            return errno;
        reportWrite = std::move(high);
    }
    const int reportFd = reportWrite.get();
    const pid_t parent = ::getpid();
    sigset_t noSignals;
    sigemptyset(&noSignals);
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;

    const pid_t pid = ::fork();
    if (pid < 0)
        return errno;
    if (pid == 0) {
        StartReport report;
        auto fail = [&](SpawnStage failedStage) {
            report.error = errno;
            report.stage = failedStage;
            const char* bytes = reinterpret_cast<const char*>(&report);
            std::size_t left = sizeof report;
            while (left > 0) {
                const ssize_t w = ::write(reportFd, bytes, left);
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0)
                    break;
                bytes += w;
                left -= static_cast<std::size_t>(w);
            }
            ::_exit(127);
        };
        if (start.group == SpawnRequest::Group::NewGroup && ::setpgid(0, 0) != 0)
            fail(SpawnStage::Other);
        if (start.group == SpawnRequest::Group::NewSession && ::setsid() < 0)
            fail(SpawnStage::Other);
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
            fail(SpawnStage::Other);
        if (::getppid() != parent) // the caller is gone already
            ::_exit(127);
        for (int signo : kDefaultSignals)
            ::sigaction(signo, &defaultAction, nullptr);
        ::sigprocmask(SIG_SETMASK, &noSignals, nullptr);
        if (start.terminal) {
            // Opened in the new session, so it becomes the controlling terminal.
            const int fd = ::open(start.terminal, O_RDWR);
            if (fd < 0 || !PlaceDescriptor(fd, 0) || ::dup2(0, 1) != 1 || ::dup2(0, 2) != 2)
                fail(SpawnStage::Other);
            if (fd > 2)
                ::close(fd);
        } else {
            for (int target = 0; target < 3; ++target)
                if (start.streams[target] != SpawnRequest::kInherit &&
                    !PlaceDescriptor(start.streams[target], target))
                    fail(SpawnStage::Other);
        }
        for (int i = 0; i < start.inheritedCount; ++i)
            if (!PlaceDescriptor(start.inherited[i], 3 + i))
                fail(SpawnStage::Other);
        if (reportFd > start.firstFree)
            ::syscall(SYS_close_range, static_cast<unsigned>(start.firstFree),
                      static_cast<unsigned>(reportFd - 1), 0U);
        ::syscall(SYS_close_range, static_cast<unsigned>(reportFd + 1), ~0U, 0U);
        if (start.directory && ::chdir(start.directory) != 0)
            fail(SpawnStage::Folder);
        ::execve(start.program, start.argv, start.envp);
        fail(SpawnStage::Program);
    }

    reportWrite.reset();
    StartReport report;
    std::size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&report);
    while (got < sizeof report) {
        const ssize_t r = ::read(reportRead.get(), bytes + got, sizeof report - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    if (got == 0) { // the report pipe closed on exec: the program runs
        pidOut = pid;
        return 0;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    stage = report.stage;
    return got == sizeof report && report.error != 0 ? report.error : ECHILD;
}

} // namespace

// Resolves a program name to a path, or to an empty string when nothing fits. A name with a slash
// is returned as it is, unchecked, so a bad one shows up only when posix_spawn fails. Other names
// are tried in each PATH folder in order, and a hit is made absolute.
std::string FindProgram(const std::string& program, const std::vector<std::string>& environment) {
    if (program.empty())
        return {};
    if (program.find('/') != std::string::npos)
        return program;
    const std::string path = LookupPath(environment);
    size_t start = 0;
    // The <= lets an empty last entry count: for "/a:" the second round starts at 3, the size, and
    // tries the current folder.
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos)
            end = path.size();
        // An empty entry stands for the current folder: "/a::/b" tries /a, then ".", then /b.
        std::string candidate = end > start ? path.substr(start, end - start) : std::string(".");
        candidate += '/';
        candidate += program;
        if (IsExecutableFile(candidate))
            return MakeAbsolute(candidate);
        start = end + 1;
    }
    return {};
}

// ENOENT alone is not enough: a missing working folder gives the same code, but with stage Folder,
// and then counts as cannot execute.
int StartFailureExitCode(int error, SpawnStage failedAt) {
    return error == ENOENT && failedAt == SpawnStage::Program ? kExitProgramNotFound
                                                              : kExitCannotExecute;
}

int Spawn(const SpawnRequest& request, ProcessHandle& child, SpawnStage* failedAt) {
    SpawnStage unused;
    SpawnStage& stage = failedAt ? *failedAt : unused;
    stage = SpawnStage::Program;
    child.Reset();
    if (request.argv.empty() || request.argv[0].empty())
        return ENOENT;

    std::vector<std::string> environment =
        request.environment ? *request.environment : ChildEnvironment::Instance().Snapshot();
    std::string program = FindProgram(request.argv[0], environment);
    if (program.empty())
        return ENOENT;
    if (request.directory && !request.directory->empty()) {
        // Report a folder that cannot be entered before anything starts.
        stage = SpawnStage::Folder;
        struct stat st {};
        if (::stat(request.directory->c_str(), &st) != 0)
            return errno;
        if (!S_ISDIR(st.st_mode))
            return ENOTDIR;

        // A relative program must still be found once the child is in its new folder.
        program = MakeAbsolute(program);
    }

    stage = SpawnStage::Other;
    // Inherited descriptors go to 3, 4, ...: first move any source out of that range so
    // that no dup2 overwrites a source that is still needed.
    const int firstFree = 3 + static_cast<int>(request.inheritFds.size());
    std::vector<UniqueFd> moved;
    std::vector<int> sources;
    for (int fd : request.inheritFds) {
        if (fd >= 0 && fd < firstFree) {
            int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, firstFree);
            if (copy < 0)
                return errno;
            moved.emplace_back(copy);
            sources.push_back(copy);
        } else {
            sources.push_back(fd);
        }
    }
    // A stream's source among 0, 1 and 2 that is not its own target (our descriptor 0 as
    // the child's standard output, say) would be overwritten by the mapping of that
    // number: it is moved out of the way as well.
    int streamSources[3] = {request.stdinFd, request.stdoutFd, request.stderrFd};
    for (int target = 0; target < 3; ++target) {
        int& source = streamSources[target];
        if (source >= 0 && source < 3 && source != target) {
            int copy = ::fcntl(source, F_DUPFD_CLOEXEC, firstFree);
            if (copy < 0)
                return errno;
            moved.emplace_back(copy);
            source = copy;
        }
    }
    UniqueFd devNull;
    auto needsNull = [](int fd) { return fd == SpawnRequest::kNull; };
    if (needsNull(request.stdinFd) || needsNull(request.stdoutFd) || needsNull(request.stderrFd)) {
        devNull.reset(::open("/dev/null", O_RDWR | O_CLOEXEC));
        if (!devNull)
            return errno;
        if (devNull.get() < 3) { // one of our standard streams is closed
            UniqueFd high(::fcntl(devNull.get(), F_DUPFD_CLOEXEC, firstFree));
            if (!high)
                return errno;
            devNull = std::move(high);
        }
    }

    if (request.dieWithCaller) {
        std::vector<char*> argv;
        for (const auto& a : request.argv)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const auto& e : environment)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        int streams[3];
        for (int target = 0; target < 3; ++target)
            streams[target] = streamSources[target] == SpawnRequest::kNull ? devNull.get()
                                                                           : streamSources[target];
        const ForkStart start{program.c_str(),
                              argv.data(),
                              envp.data(),
                              request.terminal.empty() ? nullptr : request.terminal.c_str(),
                              streams,
                              sources.data(),
                              static_cast<int>(sources.size()),
                              firstFree,
                              request.directory && !request.directory->empty()
                                  ? request.directory->c_str()
                                  : nullptr,
                              request.group};
        pid_t pid = -1;
        stage = SpawnStage::Program;
        if (const int err = ForkAndExec(start, pid, stage))
            return err;
        child.pid_ = pid;
        child.leadsGroup_ = request.group != SpawnRequest::Group::Same;
        child.pidfd_ = OpenPidfd(pid);
        for (size_t i = 0; i < request.inheritFds.size(); ++i)
            child.inheritedFds_.push_back(3 + static_cast<int>(i));
        return 0;
    }

    FileActions actions;
    SpawnAttributes attributes;
    if (!actions.ok() || !attributes.ok())
        return ENOMEM;

    int err = 0;
    if (!request.terminal.empty()) {
        // Opened after the new session is made, so the terminal becomes the controlling one.
        err = ::posix_spawn_file_actions_addopen(actions.get(), 0, request.terminal.c_str(), O_RDWR,
                                                 0);
        for (int target = 1; target < 3 && !err; ++target)
            err = ::posix_spawn_file_actions_adddup2(actions.get(), 0, target);
        for (int& source : streamSources)
            source = SpawnRequest::kInherit;
    }
    auto mapStream = [&](int source, int target) {
        if (err || source == SpawnRequest::kInherit)
            return;
        int from = source == SpawnRequest::kNull ? devNull.get() : source;
        err = ::posix_spawn_file_actions_adddup2(actions.get(), from, target);
    };
    for (int target = 0; target < 3; ++target)
        mapStream(streamSources[target], target);
    for (size_t i = 0; i < sources.size() && !err; ++i)
        err =
            ::posix_spawn_file_actions_adddup2(actions.get(), sources[i], 3 + static_cast<int>(i));
    if (!err)
        err = ::posix_spawn_file_actions_addclosefrom_np(actions.get(), firstFree);
    if (!err && request.directory && !request.directory->empty())
        err = ::posix_spawn_file_actions_addchdir_np(actions.get(), request.directory->c_str());
    if (err)
        return err;

    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int s : kDefaultSignals)
        sigaddset(&defaults, s);
    ::posix_spawnattr_setsigmask(attributes.get(), &none);
    ::posix_spawnattr_setsigdefault(attributes.get(), &defaults);
    if (request.group == SpawnRequest::Group::NewGroup) {
        flags |= POSIX_SPAWN_SETPGROUP;
        ::posix_spawnattr_setpgroup(attributes.get(), 0);
    } else if (request.group == SpawnRequest::Group::NewSession) {
        flags |= POSIX_SPAWN_SETSID;
    }
    ::posix_spawnattr_setflags(attributes.get(), flags);

    std::vector<char*> argv;
    argv.reserve(request.argv.size() + 1);
    for (const auto& a : request.argv)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (const auto& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    pid_t pid = -1;
    stage = SpawnStage::Program;
    err = ::posix_spawn(&pid, program.c_str(), actions.get(), attributes.get(), argv.data(),
                        envp.data());
    if (err)
        return err;

    child.pid_ = pid;
    child.leadsGroup_ = request.group != SpawnRequest::Group::Same;
    child.pidfd_ = OpenPidfd(pid);
    for (size_t i = 0; i < request.inheritFds.size(); ++i)
        child.inheritedFds_.push_back(3 + static_cast<int>(i));
    return 0;
}

ProcessHandle::~ProcessHandle() {
    Reset();
}

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept {
    *this = std::move(other);
}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
    if (this != &other) {
        Reset();
        pid_ = std::exchange(other.pid_, -1);
        pidfd_ = std::exchange(other.pidfd_, -1);
        leadsGroup_ = std::exchange(other.leadsGroup_, false);
        exited_ = std::exchange(other.exited_, false);
        exitCode_ = std::exchange(other.exitCode_, 0);
        exitSignal_ = std::exchange(other.exitSignal_, 0);
        inheritedFds_ = std::move(other.inheritedFds_);
    }
    return *this;
}

void ProcessHandle::Reset() {
    if (pid_ > 0 && !exited_) {
        if (!Reap(false)) {
            Signal(SIGKILL);
            Reap(true);
        }
    }
    if (pidfd_ >= 0)
        ::close(pidfd_);
    pid_ = -1;
    pidfd_ = -1;
    leadsGroup_ = false;
    exited_ = false;
    exitCode_ = 0;
    exitSignal_ = 0;
    inheritedFds_.clear();
}

// Gives up the child without signalling or reaping it. With pid_ at -1, a later Reset or
// destructor leaves it alone.
void ProcessHandle::Detach() {
    if (pidfd_ >= 0)
        ::close(pidfd_);
    pid_ = -1;
    pidfd_ = -1;
    exited_ = false;
    inheritedFds_.clear();
}

bool ProcessHandle::Reap(bool block) {
    if (pid_ <= 0)
        return true;
    if (exited_)
        return true;
    int status = 0;
    while (true) {
        pid_t r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
        if (r == pid_) {
            exited_ = true;
            exitCode_ = DecodeStatus(status);
            exitSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            return true;
        }
        if (r == 0)
            return false;
        if (errno == EINTR)
            continue;
        // Reaped elsewhere (or not our child): treat as ended.
        exited_ = true;
        return true;
    }
}

bool ProcessHandle::HasExited() {
    return Reap(false);
}

// Returns true once the child has ended. A timeout of 0 only checks, and a negative one waits
// without limit.
bool ProcessHandle::WaitFor(int timeoutMs) {
    if (Reap(false))
        return true;
    if (timeoutMs < 0)
        return Reap(true);
    if (pidfd_ >= 0) {
        pollfd p{pidfd_, POLLIN, 0};
        int r;
        do {
            r = ::poll(&p, 1, timeoutMs);
        } while (r < 0 && errno == EINTR);
        // Poll only reports that the child ended; the status still has to be collected, and after
        // a timeout this returns false.
        return Reap(false);
    }
    // No pidfd: poll the child's state in small steps.
    for (int waited = 0; waited < timeoutMs; waited += 5) {
        ::usleep(5000);
        if (Reap(false))
            return true;
    }
    return Reap(false);
}

int ProcessHandle::Wait() {
    Reap(true);
    return exitCode_;
}

bool ProcessHandle::Stop() const {
    return Signal(SIGTERM);
}

bool ProcessHandle::Kill() const {
    return Signal(SIGKILL);
}

// Refuses once the exit is recorded, because the pid may belong to another process by then. For a
// group leader the signal goes to the whole group, and to the child alone if that fails.
bool ProcessHandle::Signal(int signo) const {
    if (pid_ <= 0 || exited_)
        return false;
    if (leadsGroup_ && ::kill(-pid_, signo) == 0)
        return true;
    return ::kill(pid_, signo) == 0;
}

} // namespace orvix::platform
