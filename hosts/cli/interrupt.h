// Ctrl-C, SIGTERM and SIGHUP while orvix runs a command. The CVS client runs in a process
// group of its own, so the terminal's Ctrl-C does not reach it: the first signal only asks
// orvix to stop the run and disconnect as usual (no client left behind, settings saved).
// A second one kills everything orvix started, with their descendants and process groups
// (a client that ignores SIGTERM, or a process of its that left for a session of its own,
// is not left behind), puts the terminal's modes back (a password prompt switches
// echo off) and ends orvix at once. Every signal also makes StopFd readable, so that waits
// on the terminal or on standard output can end.
#pragma once

#include "platform/posix/io.h"

#include <csignal>

namespace orvix::cli {

class InterruptHandlers {
public:
    InterruptHandlers();  // installs the handlers
    ~InterruptHandlers(); // puts the actions found at start back
    InterruptHandlers(const InterruptHandlers&) = delete;
    InterruptHandlers& operator=(const InterruptHandlers&) = delete;

    // The first signal received, 0 when none came.
    static int Received();
    // Readable once a signal came; stays readable. Valid while the handlers are installed.
    int StopFd() const { return wake_.fd(); }

private:
    static constexpr int kSignalCount = 3; // SIGINT, SIGTERM, SIGHUP
    struct sigaction previous_[kSignalCount] {};
    platform::EventFd wake_;
};

} // namespace orvix::cli
