// Writes the output pane to standard output (and the status text to standard error) for
// orvix. A reader that takes its time gets everything: the write waits for it, which in
// turn slows the client down. Once orvix is interrupted (the stop descriptor becomes
// readable) a stream that does not take its text within kGiveUpAfterStop is given up, so
// that orvix can end even when nobody reads its output.
//
// Text goes out in as few writes as the stream takes: a pipe or socket is written without
// waiting (as much as it has room for), a file as a whole, a terminal through a second,
// non-blocking open of it; any other stream a pipe's atomic size at a time once it has room.
//
// Called from the add-in's threads; one lock serialises the writes of one stream.
#pragma once

#include "platform/posix/io.h"

#include <chrono>
#include <mutex>
#include <string_view>

namespace orvix::cli {

class ConsoleWriter {
public:
    static constexpr std::chrono::milliseconds kGiveUpAfterStop{2000};

    // fd is written, never closed; stopFd (-1: none) is polled and never read.
    ConsoleWriter(int fd, int stopFd) : fd_(fd), stopFd_(stopFd) {}
    ConsoleWriter(const ConsoleWriter&) = delete;
    ConsoleWriter& operator=(const ConsoleWriter&) = delete;

    // The bytes as they are. False once the stream is given up (closed, failed, or not
    // taking text after the stop); later writes are then dropped.
    bool Write(std::string_view text);
    // Why the stream was given up, as an errno value (EPIPE, ENOSPC, ETIMEDOUT when it took
    // nothing within the stop's grace); 0 while it takes everything.
    int Failure();

private:
    enum class Way { WithoutWaiting, Whole, Reopened, AtomicPieces };

    // Writes what the stream takes now: the count, or -1 with errno (EAGAIN: nothing now).
    // roomSeen: poll has just said the stream has room (all AtomicPieces waits for).
    ssize_t WriteSome(std::string_view text, bool roomSeen);
    void GiveUp(int error);

    std::mutex mutex_;
    Way way_ = Way::WithoutWaiting; // until the stream says it cannot
    platform::UniqueFd reopened_;   // the non-blocking second open, for Way::Reopened
    const int fd_;
    const int stopFd_;
    bool stopped_ = false;
    bool givenUp_ = false;
    int failure_ = 0;
    platform::Deadline giveUpAt_;
};

} // namespace orvix::cli
