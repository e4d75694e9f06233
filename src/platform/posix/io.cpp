/*
 * Wraps reading, writing, polling, eventfd and signal-mask calls so that an interrupting signal
 * does not show up as a failure. Single calls are repeated through RetryOnEintr, while
 * PollWithDeadline has its own loop because the time left must be worked out again after each
 * interruption. EventFd owns its descriptor, and SigpipeGuard carries the thread's old signal mask
 * from constructor to destructor.
 */
#include "platform/posix/io.h"

#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/uio.h>
#include <unistd.h>

namespace orvix::platform {

bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t w = RetryOnEintr([&] { return ::write(fd, p, size); });
        if (w < 0)
            return false;
        // A write that takes nothing sets no errno and could repeat forever, so it is turned into
        // an I/O error.
        if (w == 0) {
            errno = EIO;
            return false;
        }
        p += w;
        size -= static_cast<std::size_t>(w);
    }
    return true;
}

ssize_t WriteWithoutWaiting(int fd, const void* data, std::size_t size) {
    iovec part{const_cast<void*>(data), size};
    // The offset -1 writes at the current position and advances it, as write does. RWF_NOWAIT
    // holds for this one call and changes no descriptor flags.
    return RetryOnEintr([&] { return ::pwritev2(fd, &part, 1, -1, RWF_NOWAIT); });
}

UniqueFd ReopenWithoutBlocking(int fd) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    // Opening through /proc creates a new open file description, where dup would share the flags.
    // O_NOCTTY keeps a reopened terminal from becoming the controlling one.
    return UniqueFd(RetryOnEintr(
        [&] { return ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); }));
}

ssize_t ReadSome(int fd, void* buffer, std::size_t size) {
    return RetryOnEintr([&] { return ::read(fd, buffer, size); });
}

int PollWithDeadline(std::span<pollfd> fds, Deadline deadline) {
    while (true) {
        int timeoutMs = -1;
        if (deadline) {
            // Rounded up so the wait does not end early: 0.4 ms left becomes a timeout of 1, not
            // 0.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                *deadline - std::chrono::steady_clock::now());
            timeoutMs = left.count() > 0 ? static_cast<int>(std::min<long long>(
                                               left.count(), 24LL * 3600 * 1000))
                                         : 0;
        }
        const int r = ::poll(fds.data(), static_cast<nfds_t>(fds.size()), timeoutMs);
        if (r >= 0 || errno != EINTR)
            return r;
    }
}

bool WaitReadable(int fd, Deadline deadline) {
    pollfd p{fd, POLLIN, 0};
    // A hang-up or error counts as ready too; the read that follows then reports it.
    return PollWithDeadline(std::span<pollfd>(&p, 1), deadline) > 0;
}

EventFd::EventFd() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void EventFd::SignalDescriptor(int fd) {
    if (fd < 0)
        return;
    const std::uint64_t one = 1;
    // Only async-signal-safe calls here. A full counter is signalled already.
    (void)RetryOnEintr([&] { return ::write(fd, &one, sizeof one); });
}

void EventFd::Clear() const {
    // One read takes the whole count and resets it to zero, however many signals came in. With
    // none, the non-blocking read fails at once.
    std::uint64_t count = 0;
    (void)RetryOnEintr([&] { return ::read(fd_.get(), &count, sizeof count); });
}

bool EventFd::IsSignalled() const {
    pollfd p{fd_.get(), POLLIN, 0};
    return RetryOnEintr([&] { return ::poll(&p, 1, 0); }) > 0 && (p.revents & POLLIN);
}

SigpipeGuard::SigpipeGuard() {
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    sigset_t pipeOnly;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous_);
}

SigpipeGuard::~SigpipeGuard() {
    // The signal is taken while still blocked, because restoring the mask first would deliver it.
    // The zero timeout keeps sigtimedwait from waiting.
    if (!wasPending_) {
        sigset_t pipeOnly;
        sigemptyset(&pipeOnly);
        sigaddset(&pipeOnly, SIGPIPE);
        const timespec none{0, 0};
        // Only a SIGPIPE directed at this thread is taken; a process-wide one stays.
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        if (sigismember(&pending, SIGPIPE) == 1)
            (void)RetryOnEintr([&] { return sigtimedwait(&pipeOnly, nullptr, &none); });
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

} // namespace orvix::platform
