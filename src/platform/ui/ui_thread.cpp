#include "platform/ui/ui_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QThread>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

namespace orvix::platform::ui {

namespace {
struct Request {
    std::function<void()> fn;
    bool finished = false;
    bool ran = false;
};

std::mutex gMutex;
std::condition_variable gChanged; // a request was queued or finished
std::deque<std::shared_ptr<Request>> gQueue;
QCoreApplication* gWatchedApp = nullptr; // the application whose end cancels the queue
int gWakeFd = -1;                        // the UI thread's wake-up eventfd, under gMutex
int gRunningDepth = 0;                   // requests the UI thread is inside; UI thread only

// Wakes the UI thread. Through the eventfd when the pump is installed: a plain write, so
// the worker touches nothing of Qt's; else through a queued call.
void WakeUiThread(QCoreApplication* app) {
    {
        std::lock_guard lock(gMutex);
        if (gWakeFd >= 0) {
            const std::uint64_t one = 1;
            if (::write(gWakeFd, &one, sizeof one) == sizeof one)
                return;
        }
    }
    QMetaObject::invokeMethod(
        app, [] { PumpUiRequests(); }, Qt::QueuedConnection);
}

std::shared_ptr<Request> TakeNext() {
    std::lock_guard lock(gMutex);
    if (gQueue.empty())
        return nullptr;
    auto request = gQueue.front();
    gQueue.pop_front();
    return request;
}

void Finish(Request& request, bool ran) {
    {
        std::lock_guard lock(gMutex);
        request.finished = true;
        request.ran = ran;
    }
    gChanged.notify_all();
}
} // namespace

bool IsUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool CallOnUiThread(const std::function<void()>& fn) {
    if (IsUiThread()) {
        fn();
        return true;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;

    auto request = std::make_shared<Request>();
    request->fn = fn;
    bool watch = false;
    {
        std::lock_guard lock(gMutex);
        gQueue.push_back(request);
        watch = gWatchedApp != app;
        gWatchedApp = app;
    }
    if (watch) {
        // A worker must not wait for an application that is gone.
        QObject::connect(app, &QObject::destroyed, [] {
            {
                std::lock_guard lock(gMutex);
                gWatchedApp = nullptr;
            }
            CancelUiRequests();
        });
    }
    gChanged.notify_all();
    WakeUiThread(app);

    std::unique_lock lock(gMutex);
    gChanged.wait(lock, [&] { return request->finished; });
    return request->ran;
}

void InstallUiRequestPump() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!IsUiThread())
        return;
    {
        std::lock_guard lock(gMutex);
        if (gWakeFd >= 0)
            return;
    }
    const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0)
        return;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [fd] {
        std::uint64_t count = 0;
        if (::read(fd, &count, sizeof count) < 0) {
        } // only the wake-up matters
        PumpUiRequests();
    });
    QObject::connect(notifier, &QObject::destroyed, [fd] {
        {
            std::lock_guard lock(gMutex);
            gWakeFd = -1;
            ::close(fd);
        }
        CancelUiRequests();
    });
    std::lock_guard lock(gMutex);
    gWakeFd = fd;
}

void PumpUiRequests() {
    if (!IsUiThread())
        return;
    // One at a time and without the lock: a request may open a modal dialog whose event
    // loop runs the next requests itself.
    while (auto request = TakeNext()) {
        ++gRunningDepth;
        request->fn();
        --gRunningDepth;
        Finish(*request, true);
    }
}

bool InUiRequest() {
    return IsUiThread() && gRunningDepth > 0;
}

bool WaitWhilePumping(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        PumpUiRequests();
        if (done())
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return done();
        // Wake for a new request, and look at done() again now and then: it is not ours to
        // be told about.
        std::unique_lock lock(gMutex);
        gChanged.wait_for(lock,
                          std::min<std::chrono::steady_clock::duration>(
                              deadline - now, std::chrono::milliseconds(20)),
                          [] { return !gQueue.empty(); });
    }
}

void CancelUiRequests() {
    std::deque<std::shared_ptr<Request>> cancelled;
    {
        std::lock_guard lock(gMutex);
        cancelled.swap(gQueue);
        for (auto& request : cancelled)
            request->finished = true;
    }
    gChanged.notify_all();
}

} // namespace orvix::platform::ui
