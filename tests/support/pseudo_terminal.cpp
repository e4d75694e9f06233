/*
 * Opens a pseudo-terminal pair for each test and lets the test act as the user at the master end.
 * Type sends keystrokes, Screen collects what came back, and WaitForEchoOff tells when a prompt
 * has turned echo off, so that a secret typed afterwards is not shown.
 */
#include "support/pseudo_terminal.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace orvix::test {

void PseudoTerminalTest::SetUp() {
    master_.reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_TRUE(master_.valid());
    ASSERT_EQ(::grantpt(master_.get()), 0);
    ASSERT_EQ(::unlockpt(master_.get()), 0);
    char name[128];
    ASSERT_EQ(::ptsname_r(master_.get(), name, sizeof name), 0);
    slave_ = name;
    // The slave can be opened only after grantpt and unlockpt; O_NOCTTY keeps it from becoming the
    // test's controlling terminal.
    keep_.reset(::open(slave_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_TRUE(keep_.valid());
}

void PseudoTerminalTest::Type(const std::string& text) {
    ASSERT_EQ(::write(master_.get(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// The quiet time starts afresh after each chunk, so steady output can make the call last far
// longer than quietMs.
std::string PseudoTerminalTest::Screen(int quietMs) {
    std::string seen;
    char buffer[512];
    pollfd p{master_.get(), POLLIN, 0};
    while (::poll(&p, 1, quietMs) > 0) {
        const ssize_t r = ::read(master_.get(), buffer, sizeof buffer);
        if (r <= 0)
            break;
        seen.append(buffer, static_cast<std::size_t>(r));
    }
    return seen;
}

bool PseudoTerminalTest::WaitForEchoOff() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        termios t{};
        if (::tcgetattr(keep_.get(), &t) == 0 && !(t.c_lflag & ECHO))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace orvix::test
