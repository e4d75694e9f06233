// The platform I/O layer: a wait keeps its deadline through interruptions, the wake-up
// descriptor, and writes to a closed pipe that fail instead of ending the process.
#include "platform/posix/io.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <pthread.h>
#include <thread>

namespace orvix::platform {
namespace {

using namespace std::chrono_literals;

// Must be a real handler: an ignored signal would not interrupt poll(), and the default action of
// SIGUSR1 ends the process.
extern "C" void IgnoreSignal(int) {}

TEST(PollWithDeadline, WaitsOutItsDeadlineThroughInterruptions) {
    struct sigaction action {}, previous{};
    action.sa_handler = IgnoreSignal; // no SA_RESTART: poll() sees EINTR
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
    // Nothing is ever written to this pipe, so only the deadline can end the wait.
    UniqueFd readEnd, writeEnd;
    ASSERT_TRUE(MakePipe(readEnd, writeEnd));
    // The signal is aimed at this thread, since one sent to the whole process could be delivered
    // to the other thread.
    const pthread_t waiter = pthread_self();
    std::atomic<bool> done{false};
    std::thread interrupter([&] {
        // Interrupts about every 20 ms, some 15 times within the 300 ms. A wait that gave up on
        // EINTR would return too early, and one that began its full timeout again each time would
        // not end while the signals last.
        while (!done) {
            pthread_kill(waiter, SIGUSR1);
            std::this_thread::sleep_for(20ms);
        }
    });
    const auto start = std::chrono::steady_clock::now();
    pollfd p{readEnd.get(), POLLIN, 0};
    const int ready = PollWithDeadline(std::span(&p, 1), DeadlineIn(300ms));
    const auto took = std::chrono::steady_clock::now() - start;
    // The thread is stopped and joined before the old handler returns, because a late SIGUSR1
    // could then end the process.
    done = true;
    interrupter.join();
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_EQ(ready, 0);
    EXPECT_GE(took, 300ms);
}

TEST(EventFd, IsReadableFromSignalUntilCleared) {
    EventFd wake;
    ASSERT_TRUE(wake.valid());
    EXPECT_FALSE(wake.IsSignalled());
    wake.Signal();
    // Signalled twice, yet the single Clear below must be enough.
    EventFd::SignalDescriptor(wake.fd());
    EXPECT_TRUE(wake.IsSignalled());
    EXPECT_TRUE(WaitReadable(wake.fd(), DeadlineIn(0ms)));
    wake.Clear();
    EXPECT_FALSE(wake.IsSignalled());
    EventFd::SignalDescriptor(-1); // nothing to signal: nothing happens
}

TEST(SigpipeGuard, AWriteToAClosedPipeFailsAndLeavesNoSignalBehind) {
    UniqueFd readEnd, writeEnd;
    ASSERT_TRUE(MakePipe(readEnd, writeEnd));
    readEnd.reset();
    {
        SigpipeGuard guard;
        EXPECT_FALSE(WriteAll(writeEnd.get(), "x", 1));
        EXPECT_EQ(errno, EPIPE);
    }
    // Looked at once the guard is gone, so a SIGPIPE it left pending would show here.
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

TEST(WriteAllAndReadSome, MoveEveryByte) {
    UniqueFd readEnd, writeEnd;
    ASSERT_TRUE(MakePipe(readEnd, writeEnd));
    // Small enough for the pipe's buffer, so the write finishes although nobody is reading yet.
    const std::string text(4000, 'q');
    ASSERT_TRUE(WriteAll(writeEnd.get(), text.data(), text.size()));
    // Without this the loop would block after the last byte instead of seeing the end. The 4000
    // bytes need at least eight reads of up to 512.
    writeEnd.reset();
    std::string got;
    char buffer[512];
    for (ssize_t n; (n = ReadSome(readEnd.get(), buffer, sizeof buffer)) > 0;)
        got.append(buffer, static_cast<std::size_t>(n));
    EXPECT_EQ(got, text);
}

} // namespace
} // namespace orvix::platform
