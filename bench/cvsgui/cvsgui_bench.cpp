// cvsgui protocol speed: the round trip of one environment request, and console text
// throughput against the raw pipe carrying the same bytes, in alternating pairs.
#include "engine/console_callbacks.h"
#include "engine/protocol_run.h"
#include "platform/child_environment.h"
#include "platform/spawn.h"
#include "platform/unique_fd.h"
#include "support/paired.h"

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

constexpr long long kFloodBytes = 64LL << 20;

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

// What the pipe carries between two processes: the peer writes the same bytes as raw
// blocks of the same size to its standard output, read here in 64 KiB pieces. Seconds
// from the first byte to the last, or a negative value when the bytes did not all come.
double PipeSeconds(long chunk) {
    platform::UniqueFd readEnd, writeEnd;
    if (!platform::MakePipe(readEnd, writeEnd))
        return -1;
    platform::SpawnRequest request;
    request.argv = {
        ORVIX_CVSGUI_PEER,    "-cvsgui", "-1", "-1", "rawflood", std::to_string(kFloodBytes),
        std::to_string(chunk)};
    request.stdoutFd = writeEnd.get();
    platform::ProcessHandle child;
    if (platform::Spawn(request, child) != 0)
        return -1;
    writeEnd.reset();
    std::vector<char> buffer(64 * 1024);
    long long total = 0;
    Clock::time_point first{}, last{};
    while (true) {
        ssize_t r = ::read(readEnd.get(), buffer.data(), buffer.size());
        if (r <= 0)
            break;
        if (total == 0)
            first = Clock::now();
        total += r;
        last = Clock::now();
    }
    child.Wait();
    return total == kFloodBytes ? std::chrono::duration<double>(last - first).count() : -1;
}

// Console text through the protocol (framed messages, decoded, handed to the console
// entries) against the raw pipe carrying the same bytes in blocks of the same size, in
// alternating pairs.
void BM_ConsoleThroughput(benchmark::State& state) {
    const long chunk = static_cast<long>(state.range(0));
    auto protocol = [&]() -> double {
        CountingPane pane;
        auto run = OpenProtocolRun(
            {ORVIX_CVSGUI_PEER, "flood", std::to_string(kFloodBytes), std::to_string(chunk)}, pane,
            false, {});
        if (!run)
            return -1;
        run->WaitForEnd();
        return pane.bytes.load() >= kFloodBytes ? pane.Seconds() : -1;
    };
    orvix::bench::Pairs pairs;
    for (auto _ : state) {
        if (!pairs.Run(protocol, [&] { return PipeSeconds(chunk); })) {
            state.SkipWithError("the peer did not start, or bytes were lost");
            return;
        }
    }
    pairs.Report(state, "protocol", "pipe", orvix::bench::Pairs::kMilliseconds);
    const double mebibytes = static_cast<double>(kFloodBytes) / (1 << 20);
    state.counters["protocol_MiBps"] = mebibytes / pairs.Measured().median;
    state.counters["pipe_MiBps"] = mebibytes / pairs.Anchor().median;
}
BENCHMARK(BM_ConsoleThroughput)
    ->Arg(256)
    ->Arg(4096)
    ->Arg(65536)
    ->Iterations(orvix::bench::Pairs::kMinimumPairs)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
