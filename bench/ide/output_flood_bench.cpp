// A worker thread floods the output window's "Orvix" pane with the lines of a long
// `cvs log`, one call per line as the runner writes them, while the UI thread runs its event
// loop. Measured: the longest gap between two ticks of a 1 ms UI-thread timer (how long the
// UI thread was not answering) and the time until the pane shows every line.
#include "output_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace {

QApplication& App() {
    static int argc = 3;
    static char name[] = "ide_output_bench";
    static char platformFlag[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformFlag, platform, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

std::string LogLine(int i) {
    switch (i % 4) {
    case 0:
        return "----------------------------\n";
    case 1:
        return "revision 1." + std::to_string(i / 4 + 1) + "\n";
    case 2:
        return "date: 2026/12/21 10:" + std::to_string(10 + i % 50) +
               ":00;  author: dev;  state: Exp;  lines: +3 -1;  commitid: 10065F0A1B2C3D4E;\n";
    default:
        return "Tune the demo sources for entry " + std::to_string(i) + "\n";
    }
}

void BM_OutputFlood(benchmark::State& state) {
    App();
    const int lines = int(state.range(0));
    double worstGapMs = 0;
    double drainMs = 0;
    for (auto _ : state) {
        orvix::ide::OutputWindow window;
        window.resize(900, 320);
        window.show();
        window.activate("Orvix");

        QElapsedTimer sinceTick;
        double maxGap = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            maxGap = std::max(maxGap, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });

        std::atomic<bool> written{false};
        QElapsedTimer clock;
        clock.start();
        sinceTick.start();
        ticker.start();
        std::thread writer([&] {
            for (int i = 0; i < lines; ++i)
                window.append("Orvix", LogLine(i));
            written = true;
        });
        QEventLoop loop;
        QTimer check;
        check.setInterval(5);
        QObject::connect(&check, &QTimer::timeout, [&] {
            if (written && window.idle())
                loop.quit();
        });
        check.start();
        loop.exec();
        writer.join();
        ticker.stop();
        drainMs = double(clock.nsecsElapsed()) / 1e6;
        worstGapMs = std::max(worstGapMs, maxGap);

        const int shown = window.paneLineCount("Orvix");
        if (shown != lines) {
            state.SkipWithError(("the pane shows " + std::to_string(shown) + " of " +
                                 std::to_string(lines) + " lines")
                                    .c_str());
            break;
        }
    }
    state.counters["max_ui_gap_ms"] = worstGapMs;
    state.counters["drain_ms"] = drainMs;
    state.counters["lines"] = lines;
}
BENCHMARK(BM_OutputFlood)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
