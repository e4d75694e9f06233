#include "hosts/cli/console_writer.h"

#include <climits>
#include <unistd.h>

namespace orvix::cli {

bool ConsoleWriter::Write(std::string_view text) {
    std::lock_guard lock(mutex_);
    while (!givenUp_ && !text.empty()) {
        pollfd fds[2] = {{fd_, POLLOUT, 0}, {stopFd_, POLLIN, 0}};
        const std::size_t count = stopped_ || stopFd_ < 0 ? 1 : 2;
        const int ready = platform::PollWithDeadline(std::span(fds, count), giveUpAt_);
        if (ready <= 0) {
            givenUp_ = true; // failed, or the stop's grace is over
            break;
        }
        if (count == 2 && (fds[1].revents & POLLIN)) {
            stopped_ = true;
            giveUpAt_ = platform::DeadlineIn(kGiveUpAfterStop);
        }
        if (fds[0].revents & (POLLERR | POLLNVAL)) {
            givenUp_ = true;
            break;
        }
        if (!(fds[0].revents & (POLLOUT | POLLHUP)))
            continue;
        // No more than a pipe takes at once once it says it has room: never blocks.
        const std::size_t chunk = text.size() < PIPE_BUF ? text.size() : PIPE_BUF;
        const ssize_t written =
            platform::RetryOnEintr([&] { return ::write(fd_, text.data(), chunk); });
        if (written < 0 && errno == EAGAIN)
            continue;
        if (written <= 0) {
            givenUp_ = true; // a closed reader (SIGPIPE is ignored) or a failing stream
            break;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return !givenUp_;
}

} // namespace orvix::cli
