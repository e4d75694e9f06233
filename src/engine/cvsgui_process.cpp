#include "engine/cvsgui_process.h"

#include "engine/cvsgui_wire.h"
#include "platform/portable_calls.h"
#include "platform/posix/io.h"
#include "host/services/output_services.h"
#include "platform/spawn.h"
#include "platform/system_error.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orvix {

using platform::UniqueFd;

// One started client.
struct CvsProcess {
    enum : unsigned { kOpen = 1, kReleased = 2, kBusy = 4 };

    std::atomic<unsigned> state{kBusy};
    std::uint64_t serial = 0;
    pid_t pid = -1;
    platform::ProcessHandle process;
    int pidfd = -1; // the process handle's pidfd, copied before any thread starts
    std::vector<std::string> argv;
    UniqueFd protocolReader;       // we read the client's messages here
    UniqueFd protocolWriter;       // we write answers here
    UniqueFd clientProtocolReader; // the client's descriptor 3, closed here once it runs
    UniqueFd clientProtocolWriter; // the client's descriptor 4, closed here once it runs
    UniqueFd stdinWriter;
    UniqueFd stdoutReader;
    UniqueFd stderrReader;
    cvsgui::WriteBuffer writeBuffer;
    ConsoleCallbacks* callbacks = nullptr;
    int userValue = 0;
    std::thread reader;
    std::thread pumpOut;
    std::thread pumpErr;
    int stopEvent = -1; // owned by the CvsguiRun, which outlives the watcher
    UniqueFd wake;      // eventfd, signalled when the record closes: wakes reader and pumps

    // Start gate and the reader's end, for the timed waits of closing.
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool readerDone = false;
    std::thread::id readerId;
    bool closed = false; // under the close lock
};

namespace cvsgui {

namespace {

std::mutex gCloseLock;    // held for the whole of closing one record
std::mutex gRegistryLock; // the live list and the write target stack
std::vector<CvsProcess*> gLive;
std::vector<CvsProcess*> gWriteTargets;
WriteBuffer gFallbackBuffer;
std::atomic<std::uint64_t> gNextSerial{1};

constexpr int kReaderWaitMs = 500;
constexpr int kTerminateWaitMs = 300;
constexpr int kQuitPauseMs = 100;
constexpr std::size_t kPumpChunk = 1023;
constexpr std::size_t kReadBufferSize = 64 * 1024;

bool IsRegisteredLocked(const CvsProcess* record) {
    return std::find(gLive.begin(), gLive.end(), record) != gLive.end();
}

void Signal(int eventFd) {
    platform::EventFd::SignalDescriptor(eventFd);
}

// Polls fd for events alongside the wake descriptor. 1: fd ready, 0: woken, -1: error.
int WaitReady(int fd, short events, int wakeFd) {
    pollfd p[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
    const int r = platform::PollWithDeadline(p, std::nullopt);
    if (r < 0)
        return -1;
    if (p[1].revents & POLLIN)
        return 0;
    if (p[0].revents & POLLNVAL)
        return -1;
    return 1;
}

void SetNonBlocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Reads the protocol pipe through a buffer; a read gives up when the record is woken.
class PipeSource final : public ByteSource {
public:
    PipeSource(int fd, int wakeFd) : fd_(fd), wakeFd_(wakeFd), buffer_(kReadBufferSize) {}
    bool Read(char* data, std::size_t size) override {
        while (size > 0) {
            // A large read bypasses the buffer once it is empty: one copy less.
            if (begin_ == end_ && size >= buffer_.size())
                return ReadDirect(data, size);
            if (begin_ == end_ && !Fill())
                return false;
            const std::size_t take = std::min(size, end_ - begin_);
            std::memcpy(data, buffer_.data() + begin_, take);
            begin_ += take;
            data += take;
            size -= take;
        }
        return true;
    }
    bool HasBuffered() const { return begin_ != end_; }

private:
    bool ReadDirect(char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t r = platform::ReadSome(fd_, data, size);
            if (r > 0) {
                data += r;
                size -= static_cast<std::size_t>(r);
                continue;
            }
            if (r == 0)
                return false;
            if (errno != EAGAIN || WaitReady(fd_, POLLIN, wakeFd_) != 1)
                return false;
        }
        return true;
    }

    bool Fill() {
        begin_ = end_ = 0;
        while (true) {
            const ssize_t r = platform::ReadSome(fd_, buffer_.data(), buffer_.size());
            if (r > 0) {
                end_ = static_cast<std::size_t>(r);
                return true;
            }
            if (r == 0)
                return false; // the client closed its end
            if (errno != EAGAIN)
                return false;
            if (WaitReady(fd_, POLLIN, wakeFd_) != 1)
                return false;
        }
    }

    int fd_;
    int wakeFd_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

// Writes answers to the protocol pipe; a full pipe is waited for, a close gives up.
class PipeSink final : public ByteSink {
public:
    PipeSink(int fd, int wakeFd) : fd_(fd), wakeFd_(wakeFd) {}
    bool Write(const char* data, std::size_t size) override {
        // A client gone away is a failed write, not the end of the add-in.
        platform::SigpipeGuard guard;
        while (size > 0) {
            const ssize_t r = platform::RetryOnEintr([&] { return ::write(fd_, data, size); });
            if (r > 0) {
                data += r;
                size -= static_cast<std::size_t>(r);
                continue;
            }
            if (r < 0 && errno == EAGAIN) {
                if (WaitReady(fd_, POLLOUT, wakeFd_) != 1)
                    return false;
                continue;
            }
            return false;
        }
        return true;
    }

private:
    int fd_;
    int wakeFd_;
};

void PushWriteTarget(CvsProcess* record) {
    std::lock_guard lock(gRegistryLock);
    gWriteTargets.push_back(record);
}

void RestoreWriteTarget(CvsProcess* record) {
    std::lock_guard lock(gRegistryLock);
    if (!gWriteTargets.empty() && gWriteTargets.back() == record)
        gWriteTargets.pop_back();
}

// The buffer of the current write target, or the fallback buffer.
WriteBuffer& CurrentWriteBuffer() {
    std::lock_guard lock(gRegistryLock);
    if (gWriteTargets.empty() || !gWriteTargets.back())
        return gFallbackBuffer;
    return gWriteTargets.back()->writeBuffer;
}

void MarkReaderDone(CvsProcess* record) {
    std::lock_guard lock(record->mutex);
    record->readerDone = true;
    record->changed.notify_all();
}

bool WaitReaderDone(CvsProcess* record, int timeoutMs) {
    std::unique_lock lock(record->mutex);
    return record->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [&] { return record->readerDone; });
}

void WaitStarted(CvsProcess* record) {
    std::unique_lock lock(record->mutex);
    record->changed.wait(lock, [&] { return record->started; });
}

// Asks the client to end (SIGTERM to its group on POSIX), up to 300 ms, then ends it.
void KillProcessWindows(CvsProcess* record) {
    platform::ProcessHandle& process = record->process;
    if (!process.valid() || process.HasExited())
        return;
    process.Stop();
    if (process.WaitFor(kTerminateWaitMs))
        return;
    process.Kill();
    (void)process.WaitFor(-1);
}

void SendAnswer(CvsProcess* record, std::optional<std::string>& value) {
    Message answer;
    answer.kind = MsgGetEnv;
    answer.flag = !value.has_value();
    answer.hasText = true;
    if (value)
        answer.text.swap(*value);
    PipeSink sink(record->protocolWriter.get(), record->wake.get());
    WriteBuffer& buffer = CurrentWriteBuffer();
    if (!WriteMessage(buffer, sink, answer) || !FlushWrites(buffer, sink)) {
        platform::SecureZero(buffer.data, sizeof buffer.data);
        buffer.fill = 0;
    }
    // The answer may be a password: it is gone as soon as it is written.
    WipeText(answer.text);
    if (value)
        WipeText(*value);
}

void HandleMessage(CvsProcess* record, Message& message) {
    ConsoleCallbacks* callbacks = record->callbacks;
    switch (message.kind) {
    case MsgQuit:
        std::this_thread::sleep_for(std::chrono::milliseconds(kQuitPauseMs));
        callbacks->onExit(message.exitCode, record);
        CloseProtocolProcess(record, false);
        break;
    case MsgGetEnv: {
        PushWriteTarget(record);
        std::optional<std::string> value = callbacks->getEnv(message.text, record);
        SendAnswer(record, value);
        RestoreWriteTarget(record);
        break;
    }
    case MsgConsole:
        if (message.flag)
            callbacks->consoleErr(message.text.data(), message.text.size(), record);
        else
            callbacks->consoleOut(message.text.data(), message.text.size(), record);
        break;
    default:
        break;
    }
}

void HandleOneMessage(CvsProcess* record, PipeSource& source, Message& message) {
    PushWriteTarget(record);
    if (!ReadMessage(source, message)) {
        // A client that breaks the protocol is stopped; the pane says why.
        if (const std::string fault = WireFault(); !fault.empty()) {
            const std::string line = std::string(OutputServices::kPrefix) +
                                     "the CVS client was stopped: it sent " + fault + ".\n";
            record->callbacks->consoleErr(line.data(), line.size(), record);
        }
        CloseProtocolProcess(record, true);
    } else {
        HandleMessage(record, message);
        DestroyMessage(message);
    }
    if (IsRegistered(record) && (record->state.load() & CvsProcess::kOpen))
        RestoreWriteTarget(record);
}

void PollProtocol(CvsProcess* record) {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    WaitStarted(record);
    PipeSource source(record->protocolReader.get(), record->wake.get());
    Message message;
    while (IsRegistered(record) && (record->state.load() & CvsProcess::kOpen)) {
        if (!source.HasBuffered()) {
            pollfd p[2] = {{record->protocolReader.get(), POLLIN, 0},
                           {record->wake.get(), POLLIN, 0}};
            const int r = platform::PollWithDeadline(p, std::nullopt);
            if (r < 0 || (p[1].revents & POLLIN))
                break;
            if (p[0].revents & (POLLERR | POLLNVAL))
                break;
            // The client closed its end with nothing left: the exit watcher takes over.
            if (!(p[0].revents & POLLIN))
                break;
        }
        HandleOneMessage(record, source, message);
    }
    // Only this thread uses the protocol pipes: closing them tells the client at once.
    record->protocolReader.reset();
    record->protocolWriter.reset();
    MarkReaderDone(record);
}

// Passes a standard stream to the console in chunks of up to 1023 bytes. Ends at end of
// file, or once the record closes and what is waiting has been passed on.
void PumpStream(CvsProcess* record, UniqueFd* stream, bool error) {
    WaitStarted(record);
    const int fd = stream->get();
    char chunk[kPumpChunk + 1];
    bool draining = false;
    while (true) {
        const ssize_t r = platform::ReadSome(fd, chunk, kPumpChunk);
        if (r > 0) {
            chunk[r] = '\0';
            if (error)
                record->callbacks->consoleErr(chunk, static_cast<std::size_t>(r), record);
            else
                record->callbacks->consoleOut(chunk, static_cast<std::size_t>(r), record);
            continue;
        }
        if (r == 0)
            break;
        if (errno != EAGAIN || draining)
            break;
        int ready = WaitReady(fd, POLLIN, record->wake.get());
        if (ready < 0)
            break;
        if (ready == 0)
            draining = true;
    }
    // A client that goes on writing now gets a broken pipe instead of blocking for good.
    stream->reset();
}

void ReleaseProtocolProcess(CvsProcess* record) {
    CloseProtocolProcess(record, true);
    record->argv.clear();
    {
        std::lock_guard lock(gRegistryLock);
        std::erase(gWriteTargets, record);
    }
    if (record->state.fetch_or(CvsProcess::kReleased) & CvsProcess::kReleased)
        return;
    const auto self = std::this_thread::get_id();
    for (std::thread* t : {&record->reader, &record->pumpOut, &record->pumpErr})
        if (t->joinable() && t->get_id() != self)
            t->join();
    // A client closed after its quit message may still run; a release does not leave it.
    // Every other thread of the record has ended, so the process is ours alone here.
    KillProcessWindows(record);
    delete record;
}

void WatchExit(CvsProcess* record, int pidfd, int stopEvent) {
    pollfd p[2] = {{pidfd, POLLIN, 0}, {stopEvent, POLLIN, 0}};
    (void)platform::PollWithDeadline(p, std::nullopt);
    // Ended or asked to stop: either way the record goes, and the client with it.
    ReleaseProtocolProcess(record);
}

UniqueFd MakeEventFd() {
    return UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
}

void ReportError(ConsoleCallbacks* callbacks, int err, const char* context) {
    const std::string text = platform::FormatSystemError(err, context);
    callbacks->consoleErr(text.c_str(), text.size(), nullptr);
}

} // namespace

bool IsRegistered(const CvsProcess* record) {
    std::lock_guard lock(gRegistryLock);
    return IsRegisteredLocked(record);
}

std::size_t LiveCount() {
    std::lock_guard lock(gRegistryLock);
    return gLive.size();
}

int UserValue(const CvsProcess* record) {
    std::lock_guard lock(gRegistryLock);
    return IsRegisteredLocked(record) ? record->userValue : 0;
}

void CloseProtocolProcess(CvsProcess* record, bool kill) {
    if (!record || !(record->state.load() & CvsProcess::kOpen))
        return;
    // Give the reader the chance to deliver a quit message that is still waiting. This
    // happens before the close lock, so that a reader closing after its quit is not held up.
    if (std::this_thread::get_id() != record->readerId) {
        if (!WaitReaderDone(record, kReaderWaitMs)) {
            record->state.fetch_and(~static_cast<unsigned>(CvsProcess::kOpen));
            Signal(record->wake.get());
            (void)WaitReaderDone(record, kReaderWaitMs);
        }
    }
    std::lock_guard closeLock(gCloseLock);
    if (record->closed)
        return;
    record->closed = true;
    record->state.store(CvsProcess::kBusy);
    Signal(record->wake.get());
    if (kill)
        KillProcessWindows(record);
    // What the threads still read stays open until they are joined; the rest goes now.
    record->stdinWriter.reset();
    record->clientProtocolReader.reset();
    record->clientProtocolWriter.reset();
    ClearWireError();
    std::lock_guard registryLock(gRegistryLock);
    std::erase(gLive, record);
}

std::unique_ptr<CvsguiRun> OpenProtocolProcess(const std::string& program,
                                               const std::vector<std::string>& args,
                                               ConsoleCallbacks* callbacks,
                                               const ProtocolOptions* options, int userValue) {
    if (!callbacks || !options)
        return nullptr;
    RegisterStandardKinds();
    // A failure left by an earlier client must not fail this one.
    ClearWireError();

    auto owned = std::make_unique<CvsProcess>();
    CvsProcess* record = owned.get();
    record->serial = gNextSerial.fetch_add(1);
    record->callbacks = callbacks;
    record->userValue = userValue;
    record->argv = {program, "-cvsgui", std::to_string(kClientReadFd),
                    std::to_string(kClientWriteFd)};
    record->argv.insert(record->argv.end(), args.begin(), args.end());

    if (!platform::MakePipe(record->clientProtocolReader, record->protocolWriter) ||
        !platform::MakePipe(record->protocolReader, record->clientProtocolWriter)) {
        ReportError(callbacks, errno, "CreatePipe (protocol)");
        return nullptr;
    }
    UniqueFd childIn, childOut, childErr;
    if (!options->tty) {
        if (!platform::MakePipe(childIn, record->stdinWriter) ||
            !platform::MakePipe(record->stdoutReader, childOut) ||
            !platform::MakePipe(record->stderrReader, childErr)) {
            ReportError(callbacks, errno, "CreatePipe (standard streams)");
            return nullptr;
        }
        SetNonBlocking(record->stdoutReader.get());
        SetNonBlocking(record->stderrReader.get());
    }
    SetNonBlocking(record->protocolReader.get());
    SetNonBlocking(record->protocolWriter.get());

    std::unique_ptr<CvsguiRun> run(new CvsguiRun);
    record->wake = MakeEventFd();
    run->stop_ = MakeEventFd();
    if (!record->wake || !run->stop_) {
        ReportError(callbacks, errno, "CreateEvent");
        return nullptr;
    }
    record->stopEvent = run->stop_.get();

    platform::SpawnRequest request;
    request.argv = record->argv;
    request.environment = options->environment;
    if (!options->directory.empty())
        request.directory = options->directory;
    if (!options->tty) {
        request.stdinFd = childIn.get();
        request.stdoutFd = childOut.get();
        request.stderrFd = childErr.get();
    }
    request.inheritFds = {record->clientProtocolReader.get(), record->clientProtocolWriter.get()};
    request.group = platform::SpawnRequest::Group::NewGroup;
    // The client dies with us, even when we are killed; the opening thread (the runner's)
    // waits for the record's end, which ends the client.
    request.dieWithCaller = true;
    platform::SpawnStage failedAt = platform::SpawnStage::Program;
    if (int err = platform::Spawn(request, record->process, &failedAt)) {
        if (options->startFailureCode)
            *options->startFailureCode = platform::StartFailureExitCode(err, failedAt);
        ReportError(callbacks, err, "CreateProcess");
        return nullptr;
    }
    const std::vector<int> expected = {kClientReadFd, kClientWriteFd};
    if (record->process.inheritedFds() != expected || record->process.pidfd() < 0) {
        ReportError(callbacks, record->process.pidfd() < 0 ? ENOSYS : EBADF, "CreateProcess");
        return nullptr; // the process handle kills and reaps the client
    }
    record->pid = record->process.pid();
    record->pidfd = record->process.pidfd();
    run->pid_ = record->pid;
    run->pidfd_.reset(::fcntl(record->pidfd, F_DUPFD_CLOEXEC, 0));
    run->serial_ = record->serial;
    run->record_ = record;

    // The client has its copies now; ours would hide its end of file.
    record->clientProtocolReader.reset();
    record->clientProtocolWriter.reset();
    childIn.reset();
    childOut.reset();
    childErr.reset();

    {
        std::lock_guard lock(gRegistryLock);
        gLive.push_back(record);
    }
    record->state.store(CvsProcess::kOpen | CvsProcess::kBusy);

    try {
        record->reader = std::thread(PollProtocol, record);
        record->readerId = record->reader.get_id();
        if (!options->tty) {
            record->pumpOut = std::thread(PumpStream, record, &record->stdoutReader, false);
            record->pumpErr = std::thread(PumpStream, record, &record->stderrReader, true);
        }
    } catch (const std::system_error& e) {
        {
            std::lock_guard lock(record->mutex);
            record->started = true;
            if (!record->reader.joinable())
                record->readerDone = true;
            record->changed.notify_all();
        }
        CloseProtocolProcess(record, true);
        for (std::thread* t : {&record->reader, &record->pumpOut, &record->pumpErr})
            if (t->joinable())
                t->join();
        ReportError(callbacks, e.code().value(), "CreateThread");
        return nullptr;
    }
    owned.release(); // from here on the exit watcher frees the record
    try {
        run->watcher_ = std::thread(WatchExit, record, record->pidfd, record->stopEvent);
    } catch (const std::system_error& e) {
        // Without a watcher this thread releases the record itself.
        {
            std::lock_guard lock(record->mutex);
            record->started = true;
            record->changed.notify_all();
        }
        ReleaseProtocolProcess(record);
        ReportError(callbacks, e.code().value(), "CreateThread");
        run->record_ = nullptr;
        return nullptr;
    }
    {
        std::lock_guard lock(record->mutex);
        record->state.fetch_and(~static_cast<unsigned>(CvsProcess::kBusy));
        record->started = true;
        record->changed.notify_all();
    }
    return run;
}

CvsguiRun::~CvsguiRun() {
    if (watcher_.joinable()) {
        Signal(stop_.get());
        watcher_.join();
    }
}

bool CvsguiRun::IsRegistered() const {
    std::lock_guard lock(gRegistryLock);
    return IsRegisteredLocked(record_) && record_->serial == serial_;
}

bool CvsguiRun::HasEnded() const {
    return WaitForExit(0);
}

void CvsguiRun::WaitForEnd() {
    if (watcher_.joinable())
        watcher_.join();
}

bool CvsguiRun::WaitForExit(int timeoutMs) const {
    if (!pidfd_)
        return true;
    return platform::WaitReadable(pidfd_.get(), timeoutMs < 0
                                                    ? platform::Deadline()
                                                    : platform::DeadlineIn(
                                                          std::chrono::milliseconds(timeoutMs)));
}

bool CvsguiRun::StopAndWait(int timeoutMs) {
    Signal(stop_.get());
    return WaitForExit(timeoutMs);
}

bool CvsguiRun::Terminate() {
    if (!pidfd_)
        return false;
    if (WaitForExit(0))
        return true;
#ifdef SYS_pidfd_send_signal
    if (::syscall(SYS_pidfd_send_signal, pidfd_.get(), SIGKILL, nullptr, 0) != 0)
        return errno == ESRCH;
    return WaitForExit(3000);
#else
    return false;
#endif
}

} // namespace cvsgui
} // namespace orvix
