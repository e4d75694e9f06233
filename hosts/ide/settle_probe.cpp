/*
 * Finds the moment a Qt program falls quiet by combining two sources of activity. An
 * application-wide event filter notes widget paints, and a short repeating timer notes when its
 * own tick comes late, which means the loop was held up. Both move the same last-activity time
 * forward. The tick also checks that time, and after a paint and a long enough quiet period it
 * prints the result and quits.
 */
#include "settle_probe.h"

#include <QCoreApplication>
#include <QEvent>

#include <cstdio>
#include <time.h>
#include <unistd.h>

namespace orvix::ide {

namespace {

// The loop is looked at this often; a tick this much later than due means it was busy.
constexpr int kTickMs = 2;
// Added to the interval: a gap of over 7 ms between ticks counts as work, so 6 ms passes as idle
// and 8 ms does not.
constexpr std::int64_t kLateNs = 5'000'000;

// The process's resident memory now, from /proc/self/statm; -1 when it cannot be read.
long long ResidentKilobytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return -1;
    long long sizePages = 0, residentPages = -1;
    const int fields = std::fscanf(statm, "%lld %lld", &sizePages, &residentPages);
    std::fclose(statm);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // statm counts in pages: 25,600 resident pages of 4,096 bytes give 102,400 KB.
    return fields == 2 && pageSize > 0 ? residentPages * pageSize / 1024 : -1;
}

} // namespace

SettleProbe::SettleProbe(int quietMs, QObject* parent) : QObject(parent), quietMs_(quietMs) {
    ticker_.setTimerType(Qt::PreciseTimer);
    ticker_.setInterval(kTickMs);
    connect(&ticker_, &QTimer::timeout, this, &SettleProbe::tick);
    // Both start at the present time; from zero, the first tick would look late.
    lastTickNs_ = lastActivityNs_ = MonotonicNs();
    ticker_.start();
    QCoreApplication::instance()->installEventFilter(this);
}

std::int64_t SettleProbe::MonotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Runs before the widget handles the event, so the time is that of the paint's start. Returning
// false lets the event go on to its receiver.
bool SettleProbe::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched->isWidgetType()) {
        const std::int64_t now = MonotonicNs();
        if (firstPaintNs_ == 0)
            firstPaintNs_ = now;
        lastActivityNs_ = now;
    }
    return false;
}

void SettleProbe::tick() {
    const std::int64_t now = MonotonicNs();
    if (now - lastTickNs_ > std::int64_t(kTickMs) * 1'000'000 + kLateNs)
        lastActivityNs_ = now; // the loop has just come back from work
    lastTickNs_ = now;
    // Checked after the lateness test, so a late tick starts the quiet period afresh. With 200 ms
    // of quiet and work last seen at 1,000 ms, the report comes at about 1,200 ms but gives 1,000.
    if (reported_ || firstPaintNs_ == 0 ||
        now - lastActivityNs_ < std::int64_t(quietMs_) * 1'000'000)
        return;
    reported_ = true;
    ticker_.stop();
    std::printf("orvix-settled first-paint-ns=%lld settled-ns=%lld rss-kb=%lld\n",
                static_cast<long long>(firstPaintNs_), static_cast<long long>(lastActivityNs_),
                ResidentKilobytes());
    std::fflush(stdout);
    QCoreApplication::quit();
}

bool InstallSettleProbeFromEnvironment() {
    bool ok = false;
    const int quietMs = qEnvironmentVariableIntValue("ORVIX_EXIT_WHEN_SETTLED", &ok);
    if (!ok || quietMs <= 0 || !QCoreApplication::instance())
        return false;
    new SettleProbe(quietMs, QCoreApplication::instance());
    return true;
}

} // namespace orvix::ide
