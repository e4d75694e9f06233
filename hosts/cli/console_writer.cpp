#include "hosts/cli/console_writer.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace orvix::cli {

ssize_t ConsoleWriter::WriteSome(std::string_view text, bool roomSeen) {
    if (way_ == Way::WithoutWaiting) {
        const ssize_t written = platform::WriteWithoutWaiting(fd_, text.data(), text.size());
        if (!(written < 0 && errno == EOPNOTSUPP))
            return written;
        // A file never waits for a reader. A terminal is opened again without blocking;
        // anything else, once it has room, takes a pipe's atomic size without blocking.
        struct stat info {};
        if (::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) {
            way_ = Way::Whole;
        } else {
            reopened_ = platform::ReopenWithoutBlocking(fd_);
            way_ = reopened_.valid() ? Way::Reopened : Way::AtomicPieces;
        }
    }
    if (way_ == Way::Whole || way_ == Way::Reopened) {
        const int fd = way_ == Way::Whole ? fd_ : reopened_.get();
        return platform::RetryOnEintr([&] { return ::write(fd, text.data(), text.size()); });
    }
    if (!roomSeen) {
        errno = EAGAIN;
        return -1;
    }
    // No more than a pipe takes at once once it says it has room: never blocks.
    const std::size_t chunk = text.size() < PIPE_BUF ? text.size() : PIPE_BUF;
    return platform::RetryOnEintr([&] { return ::write(fd_, text.data(), chunk); });
}

void ConsoleWriter::GiveUp(int error) {
    givenUp_ = true;
    failure_ = error != 0 ? error : EIO;
}

int ConsoleWriter::Failure() {
    std::lock_guard lock(mutex_);
    return failure_;
}

bool ConsoleWriter::Write(std::string_view text) {
    std::lock_guard lock(mutex_);
    bool roomSeen = false;
    while (!givenUp_ && !text.empty()) {
        const ssize_t taken = WriteSome(text, roomSeen);
        roomSeen = false;
        if (taken > 0) {
            text.remove_prefix(static_cast<std::size_t>(taken));
            continue;
        }
        if (taken == 0 || errno != EAGAIN) {
            // A closed reader (SIGPIPE is ignored) or a failing stream.
            GiveUp(taken == 0 ? EIO : errno);
            break;
        }
        const int watched = way_ == Way::Reopened ? reopened_.get() : fd_;
        pollfd fds[2] = {{watched, POLLOUT, 0}, {stopFd_, POLLIN, 0}};
        const std::size_t count = stopped_ || stopFd_ < 0 ? 1 : 2;
        const int ready = platform::PollWithDeadline(std::span(fds, count), giveUpAt_);
        if (ready <= 0) {
            GiveUp(ready == 0 ? ETIMEDOUT : errno); // the stop's grace is over, or failed
            break;
        }
        if (count == 2 && (fds[1].revents & POLLIN)) {
            stopped_ = true;
            giveUpAt_ = platform::DeadlineIn(kGiveUpAfterStop);
        }
        if (fds[0].revents & (POLLERR | POLLNVAL)) {
            GiveUp((fds[0].revents & POLLNVAL) ? EBADF : EPIPE);
            break;
        }
        roomSeen = (fds[0].revents & (POLLOUT | POLLHUP)) != 0;
    }
    return !givenUp_;
}

} // namespace orvix::cli
