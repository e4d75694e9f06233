/*
 * Checks that a function handed to CallOnUiThread runs on the UI thread and that the caller learns
 * whether it ran. The test body is itself the UI thread, so a worker's request is answered only
 * while the body pumps, or is turned away by CancelUiRequests. The workers are joined after their
 * requests are settled, because joining earlier would block the thread that has to answer them.
 */
#include "platform/ui/ui_thread.h"
#include "ui_test_support.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <future>
#include <thread>

namespace orvix::platform::ui {
namespace {

using namespace std::chrono_literals;

class UiThread : public test::UiTest {};

TEST_F(UiThread, RunsAtOnceOnTheUiThread) {
    ASSERT_TRUE(IsUiThread());
    int calls = 0;
    EXPECT_TRUE(CallOnUiThread([&] { ++calls; }));
    EXPECT_EQ(calls, 1);
}

TEST_F(UiThread, AWorkerIsAnsweredWhileTheUiThreadWaitsPumping) {
    std::atomic<bool> ranOnUi{false};
    std::atomic<bool> workerDone{false};
    // Needs no atomic: the worker writes it before it ends, and the test reads it after join.
    bool called = false;
    std::thread worker([&] {
        EXPECT_FALSE(IsUiThread());
        called = CallOnUiThread([&] { ranOnUi = IsUiThread(); });
        workerDone = true;
    });
    // The UI thread is busy waiting for the worker, as when it stops a run.
    EXPECT_TRUE(WaitWhilePumping([&] { return workerDone.load(); }, 60s));
    worker.join();
    EXPECT_TRUE(called);
    EXPECT_TRUE(ranOnUi);
}

TEST_F(UiThread, AWorkerIsAnsweredFromTheEventLoop) {
    std::promise<void> done;
    std::thread worker([&] {
        EXPECT_TRUE(CallOnUiThread([] {}));
        done.set_value();
    });
    QEventLoop loop;
    QTimer poll;
    auto future = done.get_future();
    // A promise does not wake the event loop, so a timer looks at the future every 5 ms;
    // wait_for(0s) returns at once.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (future.wait_for(0s) == std::future_status::ready)
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    worker.join();
    EXPECT_EQ(future.wait_for(0s), std::future_status::ready);
}

TEST_F(UiThread, CancelledRequestsReportThatTheyDidNotRun) {
    std::atomic<bool> ran{false};
    std::promise<bool> result;
    std::thread worker([&] { result.set_value(CallOnUiThread([&] { ran = true; })); });
    auto future = result.get_future();
    // Cancel until the worker's request has been seen and cancelled.
    while (future.wait_for(5ms) != std::future_status::ready)
        CancelUiRequests();
    worker.join();
    // Nothing pumps in this test, so the request can end only by being cancelled.
    EXPECT_FALSE(future.get());
    EXPECT_FALSE(ran);
}

TEST_F(UiThread, ManyWorkersAreAllAnswered) {
    constexpr int kWorkers = 8;
    std::atomic<int> finished{0};
    std::atomic<int> ran{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < kWorkers; ++i)
        workers.emplace_back([&] {
            for (int j = 0; j < 20; ++j)
                if (CallOnUiThread([&] { ++ran; })) {
                }
            ++finished;
        });
    EXPECT_TRUE(WaitWhilePumping([&] { return finished.load() == kWorkers; }, 120s));
    for (auto& w : workers)
        w.join();
    // Eight workers with 20 calls each make 160; a lost or repeated call would change the sum.
    EXPECT_EQ(ran.load(), kWorkers * 20);
}

} // namespace
} // namespace orvix::platform::ui
