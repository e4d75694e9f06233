// SIGINT, SIGTERM and SIGHUP in the GUI host. The first closes the window as Exit does,
// from the event loop and without asking whether to stop a run: an open box is cancelled,
// the run is stopped (the client first asked to end) and the add-ins are disconnected.
// A further signal ends the host at once, killing every process it started with their
// descendants, so that nothing is left behind when the close itself hangs.
// Installed on the UI thread for the window's lifetime; one at a time.
#pragma once

#include <QPointer>
#include <QSocketNotifier>

#include <csignal>

namespace orvix::ide {

class MainWindow;

class QuitSignals {
public:
    explicit QuitSignals(MainWindow& window); // installs the handlers
    ~QuitSignals();                           // puts the earlier actions back
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // The first signal received since the handlers were installed; 0 when none came.
    static int Received();

private:
    static constexpr int kSignalCount = 3;
    struct sigaction previous_[kSignalCount] {};
    int pipe_[2] = {-1, -1};
    QPointer<QSocketNotifier> notifier_;
};

} // namespace orvix::ide
