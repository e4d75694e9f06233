/*
 * Turns a quit signal into a window close by way of a pipe, since Qt calls are not safe in a
 * signal handler. The handler records the first signal and writes one byte; a notifier on the read
 * end then closes the window from the event loop. The recorded signal and the write descriptor are
 * globals the handler uses, so both are set before it is installed.
 */
#include "quit_signals.h"

#include "main_window.h"

#include "platform/spawn.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace orvix::ide {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> gReceived{0};
static_assert(std::atomic<int>::is_always_lock_free);
int gWriteFd = -1; // the pipe that wakes the event loop

extern "C" void OnQuitSignal(int signo) {
    const int savedErrno = errno;
    int none = 0;
    // Succeeds only while the stored value is 0: SIGINT then SIGTERM stores SIGINT and wakes the
    // loop, and SIGTERM falls through to the kill below.
    if (gReceived.compare_exchange_strong(none, signo)) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(gWriteFd, &byte, 1);
        errno = savedErrno;
        return;
    }
    platform::KillAllDescendants();
    ::signal(signo, SIG_DFL);
    ::raise(signo); // delivered with the default action once this handler returns
    errno = savedErrno;
}

} // namespace

QuitSignals::QuitSignals(MainWindow& window) {
    static_assert(sizeof kSignals / sizeof kSignals[0] == kSignalCount);
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    gReceived = 0;
    gWriteFd = pipe_[1];
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, &window);
    const int readFd = pipe_[0];
    QObject::connect(notifier_, &QSocketNotifier::activated, &window, [&window, readFd] {
        char buffer[16];
        // Drains the non-blocking pipe until read fails, or the notifier would fire again for the
        // same byte.
        while (::read(readFd, buffer, sizeof buffer) > 0) {
        }
        window.closeWithoutAsking();
    });
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    for (int s : kSignals)
        sigaddset(&action.sa_mask, s);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &action, &previous_[i]);
}

QuitSignals::~QuitSignals() {
    if (pipe_[0] < 0)
        return;
    // The handlers go before the pipe, so that no signal writes to a closed or reused descriptor.
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &previous_[i], nullptr);
    gWriteFd = -1;
    delete notifier_;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

int QuitSignals::Received() {
    return gReceived.load();
}

} // namespace orvix::ide
