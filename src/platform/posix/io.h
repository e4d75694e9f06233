// The small POSIX I/O helpers every subsystem needs in the same form: calls retried when a
// signal interrupts them, a wait on several descriptors that keeps one deadline across
// interruptions, an eventfd used as a wake-up, and a guard that keeps a write to a closed
// pipe from raising SIGPIPE. Plain functions and value types; any thread may use them.
#pragma once

#include "platform/unique_fd.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <optional>
#include <poll.h>
#include <span>
#include <sys/types.h>

namespace orvix::platform {

// Calls call() again for as long as it fails with EINTR; returns its last result.
template <class Call> auto RetryOnEintr(Call call) {
    while (true) {
        auto result = call();
        if (!(result == -1 && errno == EINTR))
            return result;
    }
}

// Writes the whole of data, retrying after interruptions and short writes. False with errno
// set when a write fails (EPIPE included; guard against SIGPIPE with SigpipeGuard).
[[nodiscard]] bool WriteAll(int fd, const void* data, std::size_t size);

// Writes as much of data as the descriptor takes without waiting for a reader, retrying
// after interruptions, whether or not the descriptor is non-blocking: the count written,
// or -1 with errno EAGAIN when it takes nothing now, EOPNOTSUPP when this kind of
// descriptor (or this kernel) cannot write without waiting, or the write's own error.
ssize_t WriteWithoutWaiting(int fd, const void* data, std::size_t size);

// A second, non-blocking open of what fd is open on (a terminal, a FIFO), which leaves fd's
// own flags alone: they are shared with whoever else holds the stream. Invalid when the
// stream cannot be opened again (a socket, no /proc).
UniqueFd ReopenWithoutBlocking(int fd);

// Reads up to size bytes once, retrying after interruptions.
ssize_t ReadSome(int fd, void* buffer, std::size_t size);

using Deadline = std::optional<std::chrono::steady_clock::time_point>; // none: no limit

// A deadline `timeout` from now.
inline Deadline DeadlineIn(std::chrono::milliseconds timeout) {
    return std::chrono::steady_clock::now() + timeout;
}

// poll() over the descriptors until one is ready or the deadline passes; an interruption
// waits on for the time that is left. The number of ready descriptors (their revents set),
// 0 at the deadline, -1 with errno set on failure.
int PollWithDeadline(std::span<pollfd> fds, Deadline deadline);

// Waits for events on one descriptor; true when it is ready before the deadline.
bool WaitReadable(int fd, Deadline deadline);

// A wake-up descriptor: Signal makes it readable until Clear. Signal is safe in a signal
// handler and from any thread. Close-on-exec and non-blocking.
class EventFd {
public:
    EventFd(); // valid() is false when the kernel refuses one
    bool valid() const { return fd_.valid(); }
    int fd() const { return fd_.get(); }
    void Signal() const { SignalDescriptor(fd_.get()); }
    // Drains the count; the descriptor is no longer readable afterwards.
    void Clear() const;
    bool IsSignalled() const;

    // Signal for a bare descriptor, for signal handlers that keep only the number.
    static void SignalDescriptor(int fd);

private:
    UniqueFd fd_;
};

// While it lives, SIGPIPE is blocked on the calling thread; a SIGPIPE that its writes
// raised (and that was not pending before) is taken on destruction, so a write to a closed
// pipe fails with EPIPE instead of ending the process. Use on one thread, in one scope.
class SigpipeGuard {
public:
    SigpipeGuard();
    ~SigpipeGuard();
    SigpipeGuard(const SigpipeGuard&) = delete;
    SigpipeGuard& operator=(const SigpipeGuard&) = delete;

private:
    sigset_t previous_{};
    bool wasPending_ = false;
};

} // namespace orvix::platform
