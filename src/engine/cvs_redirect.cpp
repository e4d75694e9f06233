#include "engine/cvs_redirect.h"

#include "platform/command_line.h"
#include "platform/posix/io.h"
#include "platform/pty.h"
#include "platform/system_error.h"
#include "platform/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <pthread.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace orvix {

using platform::FormatSystemError;

namespace {

constexpr int kPollMs = 100; // how long a reader waits for data at a time
constexpr std::size_t kReadSize =
    8191; // bytes per chunk handed on; one more for the terminating zero
// Chunks filled by one scatter read: a pipe's default capacity, so that a fast client costs
// one read per pipeful rather than eight.
constexpr std::size_t kChunksPerRead = 8;
// After the child has ended, a grandchild may still hold the pipe and keep writing: what
// is there is drained, but not for longer than this. Time spent handing text to the pane
// does not count.
constexpr auto kDrainLimit = std::chrono::seconds(1);

// True when the child has ended; it is not reaped (the worker reaps it under the lock).
bool HasEnded(pid_t pid) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno == ECHILD;
    return info.si_pid != 0;
}

// Waits up to timeoutMs for the end of the child; watch is a pidfd or -1.
bool WaitForEnd(int watch, pid_t pid, int timeoutMs) {
    const platform::Deadline deadline = platform::DeadlineIn(std::chrono::milliseconds(timeoutMs));
    if (watch >= 0)
        return platform::WaitReadable(watch, deadline);
    while (!HasEnded(pid)) {
        if (std::chrono::steady_clock::now() >= *deadline)
            return false;
        ::usleep(10000);
    }
    return true;
}

// Writes without letting a closed reader end the add-in with SIGPIPE.
ssize_t WriteNoSigpipe(int fd, const char* data, std::size_t size) {
    platform::SigpipeGuard guard;
    return platform::WriteAll(fd, data, size) ? static_cast<ssize_t>(size) : -1;
}

} // namespace

// ---- CSmartHandle ---------------------------------------------------------------------

CRedirect::CSmartHandle::CSmartHandle(const char* name, CRedirect* owner, int* cell)
    : cell_(cell), name_(name), owner_(owner) {
    if (!cell_) {
        ownCell_.reset(new (std::nothrow) int(-1));
        cell_ = ownCell_.get();
        if (!cell_ && owner_)
            owner_->OnError("Not enought memory for a new HANDLE");
    }
}

CRedirect::CSmartHandle::~CSmartHandle() {
    Close();
}

void CRedirect::CSmartHandle::Set(int fd) {
    if (!cell_)
        return;
    Close();
    // A cell bound to a field of the redirector is read by other threads under its lock.
    if (owner_ && !ownCell_) {
        std::lock_guard lock(owner_->mutex_);
        *cell_ = fd;
    } else {
        *cell_ = fd;
    }
}

std::string CRedirect::CSmartHandle::Describe(const char* operation) const {
    return std::string(operation) + " (" + name_ + ")";
}

bool CRedirect::CSmartHandle::Close() {
    if (!cell_ || *cell_ < 0)
        return true;
    // A close that fails with EINTR has still released the descriptor on Linux.
    if (::close(*cell_) != 0 && errno != EINTR) {
        if (owner_)
            owner_->OnError(FormatSystemError(errno, Describe("CloseHandle").c_str()));
        return false;
    }
    if (owner_ && !ownCell_) {
        std::lock_guard lock(owner_->mutex_);
        *cell_ = -1;
    } else {
        *cell_ = -1;
    }
    return true;
}

// ---- the process guard ----------------------------------------------------------------

// Owns the started child for the start-up: on every way out it makes sure the child has
// ended (forcing it when the start-up failed half-way) and is reaped.
class CRedirect::ProcessGuard {
public:
    explicit ProcessGuard(CRedirect& owner) : owner_(owner) {}
    ProcessGuard(const ProcessGuard&) = delete;
    ProcessGuard& operator=(const ProcessGuard&) = delete;
    ~ProcessGuard() {
        std::lock_guard lock(owner_.mutex_);
        if (owner_.process_.valid()) {
            if (!owner_.ChildEnded())
                owner_.process_.Kill();
            owner_.process_.Wait();
        }
        owner_.process_ = platform::ProcessHandle();
        owner_.state_ = State::Finished;
    }

private:
    CRedirect& owner_;
};

// ---- CRedirect ------------------------------------------------------------------------

CRedirect::CRedirect(std::string commandLine, const std::string* startDirectory)
    : CRedirect(platform::SplitCommandLine(commandLine), startDirectory) {}

CRedirect::CRedirect(std::vector<std::string> argv, const std::string* startDirectory)
    : argv_(std::move(argv)), startDirectory_(startDirectory) {}

CRedirect::~CRedirect() = default;

void CRedirect::StartAndWait() {
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::NotStarted)
            return;
    }
    OpenProcess();
    std::lock_guard lock(mutex_);
    state_ = State::Finished;
}

int CRedirect::OpenProcess() {
    int code = -1;
    try {
        code = OpenProcessBody();
    } catch (...) {
        OnError("Unhandled exception caught in CRedirect::OpenProcess()");
    }
    // Whatever kept the run from starting or finishing, it has not succeeded.
    if (code == -1 && exitCode_ == 0 && !killed_)
        exitCode_ = platform::kExitCannotExecute;
    return code;
}

void CRedirect::UsePseudoTerminal(TerminalQuestions* questions) {
    pseudoTerminal_ = true;
    questions_ = questions;
}

int CRedirect::OpenProcessBody() {
    const bool pipes = (GetStartupFlags() & kStartfUseStdHandles) != 0;
    const bool onPseudoTerminal = !pipes && pseudoTerminal_;

    // Declared in the order of creation; leaving by any path closes them in reverse.
    CSmartHandle childStdin("child stdin", this);
    CSmartHandle childStdout("child stdout", this);
    CSmartHandle childStderr("child stderr", this);
    CSmartHandle stdinWrite("stdin write", this, &stdinWriter_);
    CSmartHandle stdoutRead("stdout read", this, &stdoutReader_);
    CSmartHandle stderrRead("stderr read", this, &stderrReader_);
    if (pipes) {
        if (!CreatePipe(this, &childStdin, nullptr, stdinWrite) ||
            !CreatePipe(this, nullptr, &childStdout, stdoutRead) ||
            !CreatePipe(this, nullptr, &childStderr, stderrRead))
            return -1;
    }

    platform::PseudoTerminal terminal;
    if (onPseudoTerminal) {
        if (const int err = platform::OpenPseudoTerminal(terminal)) {
            OnError(FormatSystemError(err, "CreatePipe (pseudo-terminal)"));
            return -1;
        }
    }

    platform::SpawnRequest request;
    request.argv = argv_;
    request.environment = environment_;
    if (startDirectory_ && !startDirectory_->empty())
        request.directory = *startDirectory_;
    if (pipes) {
        request.stdinFd = childStdin.Get();
        request.stdoutFd = childStdout.Get();
        request.stderrFd = childStderr.Get();
    }
    // The client dies with us, even when we are killed; this thread waits for its end.
    request.dieWithCaller = true;
    if (onPseudoTerminal) {
        // A session of its own with the pseudo-terminal as its controlling terminal.
        request.terminal = terminal.slavePath;
        request.group = platform::SpawnRequest::Group::NewSession;
    }
    if (pipes && stdinAtEnd_) {
        // Without a controlling terminal /dev/tty cannot be opened: a prompt falls back to
        // the standard streams, and the input is at its end.
        request.group = platform::SpawnRequest::Group::NewSession;
    }

    // Destroyed after the process guard: the terminal is taken back once the child is gone.
    platform::TerminalForeground foreground;
    ProcessGuard processGuard(*this);
    pid_t pid = -1;
    int pidfd = -1;
    int spawnError = 0;
    platform::SpawnStage failedAt = platform::SpawnStage::Program;
    {
        std::lock_guard lock(mutex_);
        if (killed_)
            return 0; // stopped before it started
        spawnError = platform::Spawn(request, process_, &failedAt);
        if (!spawnError) {
            state_ = State::Running;
            pid = process_.pid();
            pidfd = process_.pidfd();
        }
    }
    if (spawnError) {
        // A run that could not start has failed: the code a shell would give it.
        exitCode_ =
            static_cast<std::uint32_t>(platform::StartFailureExitCode(spawnError, failedAt));
        OnError(FormatSystemError(spawnError, "CreateProcess"));
        return -1;
    }
    // The child has its own copies; ours would keep the pipes from reporting their end.
    childStdin.Close();
    childStdout.Close();
    childStderr.Close();
    if (stdinAtEnd_)
        stdinWrite.Close();

    // Leaving before the reading is done: end the child, so that nothing waits for it.
    struct Abort {
        CRedirect& owner;
        bool armed = true;
        ~Abort() {
            if (armed)
                owner.ForceEnd();
        }
    } abort{*this};
    // This thread reads what the child writes: a run needs no thread of its own for that.
    if (pipes) {
        ReadPipes(stdoutRead.Get(), stderrRead.Get(), pidfd, pid);
    } else if (onPseudoTerminal) {
        ConverseOnTerminal(terminal.master.get(), terminal.slavePath, pidfd, pid);
    } else {
        // The child shares our terminal: it must be in the terminal's foreground to read it.
        foreground.HandTo(pid);
    }
    abort.armed = false;

    // Wait for the end without reaping, so that Kill can still signal the group meanwhile.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0) {
        if (errno == EINTR)
            continue;
        OnError(FormatSystemError(errno, "GetExitCodeProcess"));
        return -1;
    }
    const int code = info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
    std::lock_guard lock(mutex_);
    process_.Wait();
    exitCode_ = killed_ ? 0U : static_cast<std::uint32_t>(code);
    return code;
}

bool CRedirect::CreatePipe(CRedirect* owner, CSmartHandle* childRead, CSmartHandle* childWrite,
                           CSmartHandle& target) {
    if (!owner)
        return false;
    if ((childRead != nullptr) == (childWrite != nullptr)) {
        owner->OnError("Only read or write pipe can be created");
        return false;
    }
    try {
        platform::UniqueFd readEnd, writeEnd;
        if (!platform::MakePipe(readEnd, writeEnd)) {
            owner->OnError(FormatSystemError(errno, target.Describe("CreatePipe").c_str()));
            return false;
        }
        if (childRead) {
            childRead->Set(readEnd.release());
            target.Set(writeEnd.release());
        } else {
            childWrite->Set(writeEnd.release());
            target.Set(readEnd.release());
        }
        return true;
    } catch (...) {
        owner->OnError("Unhandled exception caught in CRedirect::CreatePipe()");
        return false;
    }
}

void CRedirect::ReadPipes(int outFd, int errFd, int pidfd, pid_t pid) {
    // Each chunk keeps a byte after its data for the terminating zero.
    std::vector<char> buffer(kChunksPerRead * (kReadSize + 1));
    iovec chunks[kChunksPerRead];
    for (std::size_t i = 0; i < kChunksPerRead; ++i)
        chunks[i] = {buffer.data() + i * (kReadSize + 1), kReadSize};
    struct Pipe {
        int fd;
        bool error; // the child's standard error
        bool open;
        std::chrono::steady_clock::time_point drainUntil;
    };
    Pipe streams[2] = {{outFd, false, outFd >= 0, {}}, {errFd, true, errFd >= 0, {}}};
    bool ended = false;
    auto noticeEnd = [&] {
        ended = true;
        const auto until = std::chrono::steady_clock::now() + kDrainLimit;
        for (Pipe& p : streams)
            p.drainUntil = until;
    };
    std::string_view filled[kChunksPerRead];
    auto deliver = [&](std::size_t total, bool error) {
        std::size_t count = 0;
        for (; total > 0; ++count) {
            char* chunk = static_cast<char*>(chunks[count].iov_base);
            const std::size_t length = std::min(total, kReadSize);
            chunk[length] = '\0';
            filled[count] = std::string_view(chunk, length);
            total -= length;
        }
        OnReadChunks(std::span(filled, count), error);
    };
    // Reads what one pipe has; false when that pipe is done with (its end, or a failure).
    auto readOne = [&](Pipe& p) {
        const ssize_t n = ::readv(p.fd, chunks, static_cast<int>(kChunksPerRead));
        if (n > 0) {
            const auto delivering = std::chrono::steady_clock::now();
            deliver(static_cast<std::size_t>(n), p.error);
            // The limit is for a descendant holding the pipe, not for a slow pane.
            const auto now = std::chrono::steady_clock::now();
            for (Pipe& other : streams)
                other.drainUntil += now - delivering;
            return !(ended && now > p.drainUntil);
        }
        if (n == 0)
            return false; // every writer has closed the pipe
        if (errno == EINTR || errno == EAGAIN)
            return true;
        if (errno != EPIPE)
            OnError(FormatSystemError(errno, "ReadFile"));
        return false;
    };
    while (streams[0].open || streams[1].open) {
        pollfd fds[3];
        Pipe* polled[2] = {nullptr, nullptr};
        nfds_t count = 0;
        for (Pipe& p : streams)
            if (p.open) {
                polled[count] = &p;
                fds[count++] = {p.fd, POLLIN, 0};
            }
        const nfds_t pipeCount = count;
        const bool watchEnd = !ended && pidfd >= 0;
        if (watchEnd)
            fds[count++] = {pidfd, POLLIN, 0};
        const int r = platform::PollWithDeadline(
            std::span(fds, count),
            platform::DeadlineIn(std::chrono::milliseconds(ended ? 0 : kPollMs)));
        if (r < 0) {
            OnError(FormatSystemError(errno, "PeekNamedPipe"));
            return;
        }
        if (watchEnd && fds[pipeCount].revents != 0)
            noticeEnd();
        bool anyRead = false;
        for (nfds_t i = 0; i < pipeCount; ++i) {
            Pipe& p = *polled[i];
            if (fds[i].revents & POLLNVAL) {
                OnError(FormatSystemError(EBADF, "PeekNamedPipe"));
                p.open = false;
            } else if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                anyRead = true;
                p.open = readOne(p);
            } else if (ended) {
                p.open = false; // the child is gone and this pipe is empty
            }
        }
        if (!anyRead && !ended && pidfd < 0 && HasEnded(pid))
            noticeEnd();
    }
}

void CRedirect::OnReadChunks(std::span<const std::string_view> chunks, bool error) {
    for (const std::string_view chunk : chunks) {
        if (error)
            OnStdErr(chunk.data(), chunk.size());
        else
            OnStdOut(chunk.data(), chunk.size());
    }
}

void CRedirect::ConverseOnTerminal(int master, const std::string& slavePath, int pidfd, pid_t pid) {
    TerminalConversation conversation;
    conversation.master = master;
    conversation.slavePath = slavePath;
    conversation.client = pid;
    conversation.pidfd = pidfd;
    conversation.output = [this](std::string_view text) { OnStdOut(text.data(), text.size()); };
    conversation.error = [this](const std::string& text) { OnError(text); };
    conversation.clientAlive = [pid] { return !HasEnded(pid); };
    conversation.questions = questions_;
    orvix::ConverseOnTerminal(conversation);
}

bool CRedirect::ChildEnded() const {
    return !process_.valid() || HasEnded(process_.pid());
}

void CRedirect::ForceEnd() {
    std::lock_guard lock(mutex_);
    if (process_.valid() && !ChildEnded())
        process_.Kill();
}

CRedirect::KillResult CRedirect::KillChild() {
    platform::UniqueFd watch;
    pid_t pid;
    {
        std::lock_guard lock(mutex_);
        if (state_ == State::NotStarted) {
            // Not started yet: it never will be.
            killed_ = true;
            return KillResult::Stopped;
        }
        if (state_ == State::Finished || ChildEnded())
            return KillResult::NotRunning;
        killed_ = true;
        pid = process_.pid();
        if (process_.pidfd() >= 0)
            watch.reset(::fcntl(process_.pidfd(), F_DUPFD_CLOEXEC, 0));
        process_.Stop();
    }
    if (WaitForEnd(watch.get(), pid, kKillWaitMs))
        return KillResult::Stopped;
    {
        std::lock_guard lock(mutex_);
        if (state_ == State::Running && !ChildEnded())
            process_.Kill();
    }
    return WaitForEnd(watch.get(), pid, kKillWaitMs) ? KillResult::Stopped : KillResult::Failed;
}

bool CRedirect::Kill() {
    return KillChild() != KillResult::Failed;
}

bool CRedirect::IsChildRunning() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Running && !ChildEnded();
}

pid_t CRedirect::GetProcessHandle() const {
    std::lock_guard lock(mutex_);
    return process_.valid() ? process_.pid() : 0;
}

int CRedirect::WriteStdIn(const char* data, int length) {
    const std::size_t size = !data        ? 0
                             : length < 0 ? std::strlen(data)
                                          : static_cast<std::size_t>(length);
    platform::UniqueFd fd;
    {
        std::lock_guard lock(mutex_);
        if (stdinWriter_ >= 0)
            fd.reset(::fcntl(stdinWriter_, F_DUPFD_CLOEXEC, 0));
        else
            errno = EBADF;
    }
    if (!fd) {
        OnError(FormatSystemError(errno, "Write StdIn"));
        return -1;
    }
    const ssize_t written = WriteNoSigpipe(fd.get(), data, size);
    if (written < 0) {
        OnError(FormatSystemError(errno, "Write StdIn"));
        return -1;
    }
    return static_cast<int>(written);
}

// ---- CCvsRedirect ---------------------------------------------------------------------

CCvsRedirect::CCvsRedirect(ConsoleCallbacks* callbacks, std::string commandLine, bool dialUp,
                           const std::string* startDirectory, bool tty)
    : CRedirect(std::move(commandLine), startDirectory), callbacks_(callbacks), tty_(tty),
      dialUp_(dialUp) {}

CCvsRedirect::CCvsRedirect(ConsoleCallbacks* callbacks, std::vector<std::string> argv, bool dialUp,
                           const std::string* startDirectory, bool tty)
    : CRedirect(std::move(argv), startDirectory), callbacks_(callbacks), tty_(tty),
      dialUp_(dialUp) {}

int CCvsRedirect::GetShowWindow() const {
    if (tty_)
        return kShowNormal;
    return dialUp_ ? kShowMinimizedNoActivate : kShowHidden;
}

int CCvsRedirect::GetStartupFlags() const {
    // With a TTY the child keeps the add-in's own standard streams: no pipes.
    return tty_ ? kStartfUseShowWindow : kStartfUseShowWindow | kStartfUseStdHandles;
}

void CCvsRedirect::OnStdOut(const char* text, std::size_t length) {
    if (callbacks_)
        callbacks_->consoleOut(text, length, nullptr);
}

void CCvsRedirect::OnStdErr(const char* text, std::size_t length) {
    if (callbacks_)
        callbacks_->consoleErr(text, length, nullptr);
}

void CCvsRedirect::OnReadChunks(std::span<const std::string_view> chunks, bool error) {
    if (callbacks_)
        callbacks_->consoleChunks(chunks, error, nullptr);
}

void CCvsRedirect::OnError(const std::string& text) {
    // An error text is a line of its own, not the start of the client's next line.
    if (callbacks_) {
        const std::string line = text + "\n";
        callbacks_->consoleErr(line.c_str(), line.size(), nullptr);
    }
}

} // namespace orvix
