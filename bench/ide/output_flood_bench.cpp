// A worker thread floods the output window's "Orvix" pane with the lines of a long
// `cvs log`, or of an update and a diff that the pane colours line by line, one call per
// line as the runner writes them, while the UI thread runs its event loop. Measured: the
// longest gap between two ticks of a 1 ms UI-thread timer (how long the UI thread was not
// answering) and the time until the pane shows every line. A second benchmark times Find
// over a pane of 100,000 lines: the search runs on the UI thread, so its time is a stall.
#include "output_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <atomic>
#include <functional>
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

// The lines of `cvs update` and `cvs diff -u`, each kind coloured differently.
std::string UpdateAndDiffLine(int i) {
    switch (i % 8) {
    case 0:
        return "U src/module" + std::to_string(i) + ".c\n";
    case 1:
        return "M src/changed" + std::to_string(i) + ".c\n";
    case 2:
        return "C src/conflict" + std::to_string(i) + ".c\n";
    case 3:
        return "Index: src/file" + std::to_string(i) + ".c\n";
    case 4:
        return "@@ -" + std::to_string(i) + ",7 +" + std::to_string(i) + ",8 @@\n";
    case 5:
        return "-    int old_value = " + std::to_string(i) + ";\n";
    case 6:
        return "+    int new_value = " + std::to_string(i) + ";\n";
    default:
        return "     unchanged context line " + std::to_string(i) + "\n";
    }
}

using LineMaker = std::string (*)(int);

// Writes into a shown window from a thread of its own, as the runner does, and runs the
// event loop until the window has shown it all: the milliseconds that took, and the longest
// time the UI thread went without a tick of a 1 ms timer (into worstGapMs, the largest so far).
// lineCount, when given, receives the lines the pane shows.
double DrainMs(const std::function<void(orvix::ide::OutputWindow&)>& write, double& worstGapMs,
               int* lineCount = nullptr) {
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
        write(window);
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
    worstGapMs = std::max(worstGapMs, maxGap);
    if (lineCount)
        *lineCount = window.paneLineCount("Orvix");
    return double(clock.nsecsElapsed()) / 1e6;
}

void Flood(benchmark::State& state, LineMaker makeLine) {
    App();
    const int lines = int(state.range(0));
    double worstGapMs = 0;
    double drainMs = 0;
    for (auto _ : state) {
        int shown = 0;
        drainMs = DrainMs(
            [&](orvix::ide::OutputWindow& window) {
                for (int i = 0; i < lines; ++i)
                    window.append("Orvix", makeLine(i));
            },
            worstGapMs, &shown);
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
void BM_OutputFlood(benchmark::State& state) {
    Flood(state, LogLine);
}
BENCHMARK(BM_OutputFlood)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OutputFloodColoured(benchmark::State& state) {
    Flood(state, UpdateAndDiffLine);
}
BENCHMARK(BM_OutputFloodColoured)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same bytes as one line without a line end until its last byte, and as lines of 100
// bytes (the anchor), written in pieces of 64 KiB as the runner passes a pipe's reads on.
// Measured: the time until the pane shows the text, for both, and their ratio; before
// long lines were cut in the view, 20 MB as one line took some forty times the anchor.
// The text written in pieces of 64 KiB, as the runner passes a pipe's reads on.
double DrainTextMs(const std::string& text, double& worstGapMs) {
    return DrainMs(
        [&](orvix::ide::OutputWindow& window) {
            constexpr std::size_t kPiece = 64 * 1024;
            for (std::size_t at = 0; at < text.size(); at += kPiece)
                window.append("Orvix", text.substr(at, kPiece));
        },
        worstGapMs);
}

void BM_OutputLongLine(benchmark::State& state) {
    App();
    const auto bytes = std::size_t(state.range(0)) * 1024 * 1024;
    std::string oneLine(bytes - 1, 'y');
    oneLine += '\n';
    std::string shortLines;
    shortLines.reserve(bytes);
    while (shortLines.size() + 100 <= bytes)
        shortLines += std::string(99, 'y') + '\n';
    double longMs = 0, shortMs = 0, longGap = 0, shortGap = 0;
    for (auto _ : state) {
        longMs = DrainTextMs(oneLine, longGap);
        shortMs = DrainTextMs(shortLines, shortGap);
    }
    state.counters["one_line_ms"] = longMs;
    state.counters["short_lines_ms"] = shortMs;
    state.counters["ratio"] = shortMs > 0 ? longMs / shortMs : 0;
    state.counters["one_line_max_ui_gap_ms"] = longGap;
    state.counters["short_lines_max_ui_gap_ms"] = shortGap;
}
BENCHMARK(BM_OutputLongLine)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);

// Find from the top of a full pane to its last line, and back up to its first.
void BM_FindInPane(benchmark::State& state) {
    App();
    const int lines = int(state.range(0));
    orvix::ide::OutputWindow window;
    window.resize(900, 320);
    window.show();
    for (int i = 0; i < lines; ++i)
        window.append("Orvix", UpdateAndDiffLine(i));
    window.append("Orvix", "the needle at the end\n");
    window.activate("Orvix");
    window.flushPending();
    double worstMs = 0;
    for (auto _ : state) {
        // Each search is one press of Enter or F3: its time is how long the UI waits.
        QElapsedTimer clock;
        clock.start();
        const bool down = window.findNext("needle at the end");
        worstMs = std::max(worstMs, double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        const bool up = window.findPrevious("module0.c");
        worstMs = std::max(worstMs, double(clock.nsecsElapsed()) / 1e6);
        if (!down || !up) {
            state.SkipWithError("the text was not found");
            break;
        }
    }
    state.counters["worst_find_ms"] = worstMs;
    state.counters["lines"] = lines;
}
BENCHMARK(BM_FindInPane)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
