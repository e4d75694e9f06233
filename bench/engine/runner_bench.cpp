// The runner's costs: how fast a client's output reaches the pane compared with what the
// pipe itself carries, and how much time a run takes beyond the client's own life.
#include "engine/cvs_glue.h"
#include "host/services/output_services.h"
#include "platform/command_line.h"
#include "platform/spawn.h"
#include "platform/unique_fd.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace orvix {
namespace {

constexpr long kLines = 10'000'000;

// A pane that only counts what it is given.
class CountingPane final : public IOutputTarget {
public:
    bool HasPane() const override { return true; }
    void PaneOutputString(const std::string& text) override { Count(text); }
    void PaneOutputLines(std::string_view block) override { Count(block); }
    void SetStatusBarText(const std::string&) override {}
    bool ExecuteCommand(const std::string&, const std::string&) override { return false; }
    // Called under the output services' lock.
    std::size_t bytes = 0;
    std::size_t lines = 0;
    bool countLines = true;

private:
    // Counting must cost far less than the runner does, or it measures itself.
    void Count(std::string_view text) {
        bytes += text.size();
        if (!countLines)
            return;
        const char* at = text.data();
        const char* end = at + text.size();
        while ((at = static_cast<const char*>(std::memchr(at, '\n', end - at))) != nullptr) {
            ++lines;
            ++at;
        }
    }
};

std::string ChildLine(std::initializer_list<std::string> flags) {
    std::string line = platform::QuoteArgument(ORVIX_TEST_CHILD);
    for (const auto& f : flags) {
        line += ' ';
        line += platform::QuoteArgument(f);
    }
    return line;
}

// The limit: the child's output piped into a reader that only counts bytes.
void BM_PipeLimit(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        platform::UniqueFd readEnd, writeEnd;
        if (!platform::MakePipe(readEnd, writeEnd)) {
            state.SkipWithError("pipe");
            return;
        }
        platform::SpawnRequest request;
        request.argv = {ORVIX_TEST_CHILD, "--lines", std::to_string(kLines)};
        request.stdoutFd = writeEnd.get();
        platform::ProcessHandle child;
        if (platform::Spawn(request, child) != 0) {
            state.SkipWithError("spawn");
            return;
        }
        writeEnd.reset();
        char buffer[8191];
        std::size_t total = 0;
        ssize_t n;
        while ((n = ::read(readEnd.get(), buffer, sizeof buffer)) > 0)
            total += static_cast<std::size_t>(n);
        child.Wait();
        bytes = total;
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
    state.SetItemsProcessed(kLines * state.iterations());
}
BENCHMARK(BM_PipeLimit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The same child through the runner into a pane that only counts.
void BM_RunnerThroughput(benchmark::State& state) {
    CountingPane pane;
    OutputServices::Attach(&pane);
    CCvsGlue glue;
    glue.SetRunPause(std::chrono::milliseconds(0));
    const std::string line = ChildLine({"--lines", std::to_string(kLines)});
    std::size_t bytes = 0;
    for (auto _ : state) {
        pane.bytes = pane.lines = 0;
        glue.AddEntry(line, ".");
        if (glue.Start(false, 0, false, false, false) != 1 ||
            !glue.WaitUntilIdle(std::chrono::minutes(10))) {
            state.SkipWithError("run");
            break;
        }
        bytes = pane.bytes;
    }
    OutputServices::Attach(nullptr);
    // Header and exit line come on top of the client's lines.
    if (pane.lines < static_cast<std::size_t>(kLines))
        state.SkipWithError("lines lost");
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
    state.SetItemsProcessed(kLines * state.iterations());
}
BENCHMARK(BM_RunnerThroughput)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The runner as the bottleneck: a child that writes 200 MB of short lines from a ready
// buffer in 1 MiB writes, through the runner into a counting pane, paired in each iteration
// with the same child piped into a reader that only counts (the pipe's limit). The order
// alternates; counters give both rates and the median of the per-pair ratios.
constexpr long kBlobBytes = 200'000'000;

std::size_t PipeBlob() {
    platform::UniqueFd readEnd, writeEnd;
    if (!platform::MakePipe(readEnd, writeEnd))
        return 0;
    platform::SpawnRequest request;
    request.argv = {ORVIX_TEST_CHILD, "--blob", std::to_string(kBlobBytes)};
    request.stdoutFd = writeEnd.get();
    platform::ProcessHandle child;
    if (platform::Spawn(request, child) != 0)
        return 0;
    writeEnd.reset();
    static char buffer[1 << 16];
    std::size_t total = 0;
    ssize_t n;
    while ((n = ::read(readEnd.get(), buffer, sizeof buffer)) > 0)
        total += static_cast<std::size_t>(n);
    child.Wait();
    return total;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void BM_RunnerBlobVsPipe(benchmark::State& state) {
    CountingPane pane;
    pane.countLines = false; // the pipe's reader only counts bytes as well
    OutputServices::Attach(&pane);
    CCvsGlue glue;
    glue.SetRunPause(std::chrono::milliseconds(0));
    const std::string line = ChildLine({"--blob", std::to_string(kBlobBytes)});
    std::vector<double> runnerMBps, pipeMBps, ratios;
    auto runOnce = [&]() -> double {
        pane.bytes = pane.lines = 0;
        const auto start = std::chrono::steady_clock::now();
        glue.AddEntry(line, ".");
        if (glue.Start(false, 0, false, false, false) != 1 ||
            !glue.WaitUntilIdle(std::chrono::minutes(10)) ||
            pane.bytes < static_cast<std::size_t>(kBlobBytes))
            return -1;
        return Seconds(start);
    };
    auto pipeOnce = [&]() -> double {
        const auto start = std::chrono::steady_clock::now();
        return PipeBlob() == static_cast<std::size_t>(kBlobBytes) ? Seconds(start) : -1;
    };
    for (auto _ : state) {
        const bool runnerFirst = ratios.size() % 2 == 0;
        double runner = runnerFirst ? runOnce() : 0;
        const double pipe = pipeOnce();
        if (!runnerFirst)
            runner = runOnce();
        if (runner <= 0 || pipe <= 0) {
            state.SkipWithError("run or pipe failed, or bytes lost");
            break;
        }
        runnerMBps.push_back(kBlobBytes / runner / 1e6);
        pipeMBps.push_back(kBlobBytes / pipe / 1e6);
        ratios.push_back(pipe / runner);
    }
    OutputServices::Attach(nullptr);
    if (ratios.empty())
        return;
    state.counters["runner_MBps"] = Median(runnerMBps);
    state.counters["pipe_MBps"] = Median(pipeMBps);
    state.counters["ratio"] = Median(ratios); // the runner's share of the pipe's limit
}
BENCHMARK(BM_RunnerBlobVsPipe)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

// The time a run takes beyond the life of a child that exits at once (the pause after
// each run excluded): a run through the runner minus the same child spawned and waited
// for directly.
void BM_RunOverhead(benchmark::State& state) {
    CountingPane pane;
    OutputServices::Attach(&pane);
    CCvsGlue glue;
    glue.SetRunPause(std::chrono::milliseconds(0));
    const std::string line = ChildLine({"--exit", "0"});
    using Clock = std::chrono::steady_clock;
    double directTotal = 0;
    double runnerTotal = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        platform::SpawnRequest request;
        request.argv = {ORVIX_TEST_CHILD, "--exit", "0"};
        request.stdinFd = request.stdoutFd = request.stderrFd = platform::SpawnRequest::kNull;
        platform::ProcessHandle child;
        if (platform::Spawn(request, child) != 0) {
            state.SkipWithError("spawn");
            break;
        }
        child.Wait();
        auto t1 = Clock::now();
        glue.AddEntry(line, ".");
        if (glue.Start(false, 0, false, false, false) != 1 ||
            !glue.WaitUntilIdle(std::chrono::minutes(1))) {
            state.SkipWithError("run");
            break;
        }
        auto t2 = Clock::now();
        const double direct = std::chrono::duration<double>(t1 - t0).count();
        const double runner = std::chrono::duration<double>(t2 - t1).count();
        directTotal += direct;
        runnerTotal += runner;
        state.SetIterationTime(std::max(0.0, runner - direct));
    }
    OutputServices::Attach(nullptr);
    const double n = static_cast<double>(state.iterations());
    state.counters["child_ms"] = directTotal / n * 1e3;
    state.counters["run_ms"] = runnerTotal / n * 1e3;
    state.counters["overhead_ms"] = (runnerTotal - directTotal) / n * 1e3;
}
BENCHMARK(BM_RunOverhead)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(300);

} // namespace
} // namespace orvix

BENCHMARK_MAIN();
