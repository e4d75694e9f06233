// The runner's costs: how fast a client's output reaches the pane compared with what the
// pipe itself carries (a child writing from a ready buffer, so that the child is never the
// bottleneck), and how much time a run takes beyond the client's own life.
#include "engine/cvs_glue.h"
#include "host/services/output_services.h"
#include "platform/command_line.h"
#include "platform/spawn.h"
#include "platform/unique_fd.h"
#include "support/paired.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace orvix {
namespace {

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

void BM_RunnerBlobVsPipe(benchmark::State& state) {
    CountingPane pane;
    pane.countLines = false; // the pipe's reader only counts bytes as well
    OutputServices::Attach(&pane);
    CCvsGlue glue;
    glue.SetRunPause(std::chrono::milliseconds(0));
    const std::string line = ChildLine({"--blob", std::to_string(kBlobBytes)});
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
    bench::Pairs pairs;
    for (auto _ : state) {
        if (!pairs.Run(runOnce, pipeOnce)) {
            state.SkipWithError("run or pipe failed, or bytes lost");
            break;
        }
    }
    OutputServices::Attach(nullptr);
    pairs.Report(state, "runner", "pipe", bench::Pairs::kMilliseconds);
    // The runner's share of the pipe's limit: the pipe's time over the runner's, per pair.
    const auto ratio = pairs.Ratio();
    state.counters["share_of_pipe"] = ratio.median > 0 ? 1 / ratio.median : 0;
    state.counters["share_min"] = ratio.max > 0 ? 1 / ratio.max : 0;
    state.counters["share_max"] = ratio.min > 0 ? 1 / ratio.min : 0;
    state.counters["runner_MBps"] = kBlobBytes / pairs.Measured().median / 1e6;
    state.counters["pipe_MBps"] = kBlobBytes / pairs.Anchor().median / 1e6;
}
BENCHMARK(BM_RunnerBlobVsPipe)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(bench::Pairs::kMinimumPairs);

// The time a run takes beyond the life of a child that exits at once (the pause after
// each run excluded): a run through the runner minus the same child spawned and waited
// for directly.
void BM_RunOverhead(benchmark::State& state) {
    CountingPane pane;
    OutputServices::Attach(&pane);
    CCvsGlue glue;
    glue.SetRunPause(std::chrono::milliseconds(0));
    const std::string line = ChildLine({"--exit", "0"});
    auto direct = [&]() -> double {
        const auto start = std::chrono::steady_clock::now();
        platform::SpawnRequest request;
        request.argv = {ORVIX_TEST_CHILD, "--exit", "0"};
        request.stdinFd = request.stdoutFd = request.stderrFd = platform::SpawnRequest::kNull;
        platform::ProcessHandle child;
        if (platform::Spawn(request, child) != 0)
            return -1;
        child.Wait();
        return Seconds(start);
    };
    auto throughRunner = [&]() -> double {
        const auto start = std::chrono::steady_clock::now();
        glue.AddEntry(line, ".");
        if (glue.Start(false, 0, false, false, false) != 1 ||
            !glue.WaitUntilIdle(std::chrono::minutes(1)))
            return -1;
        return Seconds(start);
    };
    bench::Pairs pairs;
    for (auto _ : state) {
        if (!pairs.Run(throughRunner, direct)) {
            state.SkipWithError("run");
            break;
        }
    }
    OutputServices::Attach(nullptr);
    pairs.Report(state, "run", "child", bench::Pairs::kMicroseconds);
}
BENCHMARK(BM_RunOverhead)->Unit(benchmark::kMicrosecond)->Iterations(301);

} // namespace
} // namespace orvix

BENCHMARK_MAIN();
