#include "hosts/cli/interrupt.h"

#include "platform/posix/io.h"
#include "platform/spawn.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace orvix::cli {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> g_received{0};
static_assert(std::atomic<int>::is_always_lock_free);
// The terminal and its modes at start, for the second signal (read-only while installed).
int g_tty = -1;
termios g_ttyModes{};
int g_wakeFd = -1; // the stop descriptor, signalled by every signal

extern "C" void OnSignal(int signo) {
    const int savedErrno = errno;
    platform::EventFd::SignalDescriptor(g_wakeFd);
    int none = 0;
    if (g_received.compare_exchange_strong(none, signo)) {
        errno = savedErrno;
        return;
    }
    platform::KillAllDescendants();
    if (g_tty >= 0)
        ::tcsetattr(g_tty, TCSANOW, &g_ttyModes);
    ::signal(signo, SIG_DFL);
    ::raise(signo); // delivered with the default action once this handler returns
    errno = savedErrno;
}

} // namespace

InterruptHandlers::InterruptHandlers() {
    static_assert(sizeof kSignals / sizeof kSignals[0] == kSignalCount);
    g_received = 0;
    g_wakeFd = wake_.fd();
    g_tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (g_tty >= 0 && ::tcgetattr(g_tty, &g_ttyModes) != 0) {
        ::close(g_tty);
        g_tty = -1;
    }
    struct sigaction action {};
    action.sa_handler = OnSignal;
    action.sa_flags = SA_RESTART; // the add-in's threads need not expect EINTR
    sigemptyset(&action.sa_mask);
    for (int s : kSignals)
        sigaddset(&action.sa_mask, s);
    for (int i = 0; i < kSignalCount; ++i) {
        struct sigaction& old = previous_[i];
        // A signal ignored when orvix started (nohup, a background job) stays ignored.
        if (::sigaction(kSignals[i], nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
            ::sigaction(kSignals[i], &action, nullptr);
    }
}

InterruptHandlers::~InterruptHandlers() {
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &previous_[i], nullptr);
    if (g_tty >= 0)
        ::close(g_tty);
    g_tty = -1;
    g_wakeFd = -1;
}

int InterruptHandlers::Received() {
    return g_received.load();
}

} // namespace orvix::cli
