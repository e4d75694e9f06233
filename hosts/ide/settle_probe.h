// SettleProbe tells when a starting Qt program has finished drawing itself: a window has been
// painted and since then the event loop has gone a quiet period without a paint and without
// being busy. It exists for start-up measurements (bench/ide), which run orvix-ide and a
// minimal Qt window and a window with the same widgets with the same probe, so that all are
// judged alike.
//
// With ORVIX_EXIT_WHEN_SETTLED=<quiet ms> in the environment, InstallSettleProbeFromEnvironment
// makes one probe (owned by the application object) that, once settled, writes one line to
// standard output and quits the application:
//     orvix-settled first-paint-ns=<t1> settled-ns=<t2> rss-kb=<m>
// t1 is when the first paint of a window began, t2 when the event loop last came back from
// work (a paint or anything that kept it busy); both are CLOCK_MONOTONIC times in ns, the
// clock the measuring process reads before it starts this one. The quiet period itself is
// not part of t2. m is the resident memory once settled, the idle program's size. Without the variable nothing is installed.
//
// UI thread only; install after the QApplication is made and before the event loop runs.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>

namespace orvix::ide {

class SettleProbe : public QObject {
    Q_OBJECT
public:
    // quietMs: how long the loop must stay idle after the last activity.
    SettleProbe(int quietMs, QObject* parent);

    // The current CLOCK_MONOTONIC time in ns.
    static std::int64_t MonotonicNs();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tick();

    int quietMs_;
    QTimer ticker_;
    std::int64_t lastTickNs_ = 0;
    std::int64_t lastActivityNs_ = 0;
    std::int64_t firstPaintNs_ = 0;
    bool reported_ = false;
};

// Installs a probe when ORVIX_EXIT_WHEN_SETTLED holds a positive number of ms; true if it did.
bool InstallSettleProbeFromEnvironment();

} // namespace orvix::ide
