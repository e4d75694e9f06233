// cvsgui protocol speed: the round trip of one environment request, and console text
// throughput against the raw pipe measured in the same run.
#include "engine/console_callbacks.h"
#include "engine/protocol_run.h"
#include "platform/child_environment.h"
#include "platform/spawn.h"
#include "platform/unique_fd.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

using namespace orvix;
using Clock = std::chrono::steady_clock;

namespace {

// 256 MiB, or 268,435,456 bytes. Both the protocol flood and the raw pipe flood ask the peer for
// this amount, so the two rates compare equal loads.
constexpr long long kFloodBytes = 256LL << 20;

// A pane that only counts, and answers requests from the child environment.
class CountingPane : public ConsoleCallbacks {
public:
    int consoleOut(const char* text, std::size_t length, CvsProcess*) override {
        Count(length);
        std::lock_guard lock(mutex_);
        // Only short texts are kept, each replacing the one before: 255 bytes are stored, 256 are
        // merely counted. This catches the peer's brief report without copying large flood blocks.
        if (length < 256)
            lastText.assign(text, length);
        return static_cast<int>(length);
    }
    int consoleErr(const char*, std::size_t length, CvsProcess*) override {
        Count(length);
        return static_cast<int>(length);
    }
    std::optional<std::string> getEnv(const std::string& name, CvsProcess*) override {
        return platform::ChildEnvironment::Instance().Get(name);
    }
    int onExit(int, CvsProcess*) override { return 0; }

    // Time from the first arrival to the last, so the peer's start-up is left out. Call it only
    // after WaitForEnd, since both time points are plain fields written by the reader thread.
    double Seconds() const { return std::chrono::duration<double>(last - first).count(); }
    std::string LastText() {
        std::lock_guard lock(mutex_);
        return lastText;
    }

    std::atomic<long long> bytes{0};
    Clock::time_point first{}, last{};

private:
    void Count(std::size_t length) {
        // Console text arrives on the one reader thread: the time points need no lock.
        if (bytes.load() == 0)
            first = Clock::now();
        // The addition must follow the test above: a zero count is what marks the first arrival.
        bytes += static_cast<long long>(length);
        last = Clock::now();
    }
    std::mutex mutex_;
    std::string lastText;
};

// Returns the number after the first "name=" in the text, or -1 if there is none. From
// "median_ns=8500 p90_ns=12000", the name "median_ns" gives 8500, as stoll stops at the space. It
// throws if no number follows the equals sign.
long long Field(const std::string& text, const std::string& name) {
    auto at = text.find(name + "=");
    return at == std::string::npos ? -1 : std::stoll(text.substr(at + name.size() + 1));
}

void BM_GetEnvRoundTrip(benchmark::State& state) {
    // Must be set before the run starts, because the pane's getEnv looks the name up here when the
    // peer asks.
    platform::ChildEnvironment::Instance().Set("ORVIX_BENCH_VALUE", "some value of a variable");
    double median = 0, p90 = 0;
    for (auto _ : state) {
        // Declared before the run, so it is destroyed after it and the callbacks keep a live
        // target.
        CountingPane pane;
        const auto start = Clock::now();
        auto run = OpenProtocolRun({ORVIX_CVSGUI_PEER, "envloop", "2000", "ORVIX_BENCH_VALUE"},
                                   pane, false, {});
        if (!run) {
            state.SkipWithError("the peer did not start");
            return;
        }
        run->WaitForEnd();
        const std::string report = pane.LastText();
        // Nanoseconds to microseconds: 8500 becomes 8.5. The counters end up holding the last
        // iteration's figures.
        median = static_cast<double>(Field(report, "median_ns")) / 1000.0;
        p90 = static_cast<double>(Field(report, "p90_ns")) / 1000.0;
        // The manual time covers the whole run, peer start included, unlike the per-request
        // figures taken from the report.
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["median_us"] = median;
    state.counters["p90_us"] = p90;
}
BENCHMARK(BM_GetEnvRoundTrip)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// What the pipe carries between two processes: the peer writes raw blocks to its standard
// output, read here in 64 KiB pieces.
double PipeMegabytesPerSecond(long chunk) {
    platform::UniqueFd readEnd, writeEnd;
    if (!platform::MakePipe(readEnd, writeEnd))
        return 0;
    platform::SpawnRequest request;
    request.argv = {
        ORVIX_CVSGUI_PEER,    "-cvsgui", "-1", "-1", "rawflood", std::to_string(kFloodBytes),
        std::to_string(chunk)};
    request.stdoutFd = writeEnd.get();
    platform::ProcessHandle child;
    if (platform::Spawn(request, child) != 0)
        return 0;
    // The parent's copy of the write end has to be closed, or read would never report end of file
    // and the loop would hang.
    writeEnd.reset();
    std::vector<char> buffer(64 * 1024);
    long long total = 0;
    Clock::time_point first{}, last{};
    while (true) {
        ssize_t r = ::read(readEnd.get(), buffer.data(), buffer.size());
        if (r <= 0)
            break;
        // The clock starts once the first block is in, matching how CountingPane times protocol
        // text.
        if (total == 0)
            first = Clock::now();
        total += r;
        last = Clock::now();
    }
    // Waiting comes after draining, since a child blocked on a full pipe could not exit.
    child.Wait();
    return static_cast<double>(total) / (1 << 20) /
           std::chrono::duration<double>(last - first).count();
}

void BM_ConsoleThroughput(benchmark::State& state) {
    const long chunk = static_cast<long>(state.range(0));
    double protocolMBs = 0, pipeMBs = 0, sameChunkMBs = 0;
    for (auto _ : state) {
        CountingPane pane;
        auto run = OpenProtocolRun(
            {ORVIX_CVSGUI_PEER, "flood", std::to_string(kFloodBytes), std::to_string(chunk)}, pane,
            false, {});
        if (!run) {
            state.SkipWithError("the peer did not start");
            return;
        }
        run->WaitForEnd();
        protocolMBs = static_cast<double>(pane.bytes.load()) / (1 << 20) / pane.Seconds();
        state.SetIterationTime(pane.Seconds());
        pipeMBs = PipeMegabytesPerSecond(64 * 1024);
        // Repeats the pipe measurement with the protocol run's own chunk size, which separates the
        // cost of small writes from that of the protocol.
        sameChunkMBs = PipeMegabytesPerSecond(chunk);
    }
    state.counters["protocol_MBps"] = protocolMBs;
    state.counters["pipe_MBps"] = pipeMBs;
    state.counters["pipe_same_chunk_MBps"] = sameChunkMBs;
    // A pipe rate of 600 and a protocol rate of 150 give 0.25. The test avoids dividing by the 0
    // returned when the pipe or the child could not be created.
    state.counters["share"] = pipeMBs > 0 ? protocolMBs / pipeMBs : 0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFloodBytes);
}
BENCHMARK(BM_ConsoleThroughput)
    ->Arg(256)
    ->Arg(4096)
    ->Arg(65536)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
