// The runner's 1,000-run leak loops: 1,000 plain runs of the scripted test child and 1,000
// protocol runs of the cvsgui test peer, each printing output and ending with a code.
// Counters: descriptors open, children left and resident memory after the loop, compared
// with before it (after one warm-up run). Clean means 0 descriptors, 0 children, and a
// resident set that does not grow with the number of runs.
#include "engine/cvs_glue.h"
#include "host/services/output_services.h"
#include "platform/command_line.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fstream>
#include <string>
#include <unistd.h>

namespace orvix {
namespace {

constexpr int kRuns = 1000;

class NullPane final : public IOutputTarget {
public:
    bool HasPane() const override { return true; }
    void PaneOutputString(const std::string&) override {}
    void PaneOutputLines(std::string_view) override {}
    void SetStatusBarText(const std::string&) override {}
    bool ExecuteCommand(const std::string&, const std::string&) override { return false; }
};

long CountEntries(const std::string& folder) {
    long n = 0;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d))
            n += e->d_name[0] != '.';
        ::closedir(d);
    }
    return n - 1; // the descriptor opendir itself holds
}

long Children() {
    long n = 0;
    if (DIR* d = ::opendir("/proc/self/task")) {
        while (const dirent* e = ::readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            std::ifstream in(std::string("/proc/self/task/") + e->d_name + "/children");
            for (long pid; in >> pid;)
                ++n;
        }
        ::closedir(d);
    }
    return n;
}

long ResidentKb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

void RunLoop(benchmark::State& state, const std::string& line, bool protocol) {
    NullPane pane;
    OutputServices::Attach(&pane);
    for (auto _ : state) {
        CCvsGlue glue;
        glue.SetRunPause(std::chrono::milliseconds(0));
        auto runOnce = [&] {
            glue.AddEntry(line, "/tmp");
            glue.Start(protocol, 0, false, false, false);
            glue.WaitUntilIdle(std::chrono::seconds(60));
        };
        runOnce(); // warm-up: lazily opened descriptors exist before counting
        const long fds = CountEntries("/proc/self/fd");
        const long rss = ResidentKb();
        for (int i = 0; i < kRuns; ++i)
            runOnce();
        state.counters["fds_left"] = static_cast<double>(CountEntries("/proc/self/fd") - fds);
        state.counters["children_left"] = static_cast<double>(Children());
        state.counters["rss_growth_kb"] = static_cast<double>(ResidentKb() - rss);
    }
    OutputServices::Attach(nullptr);
}

void BM_PlainRunsLeakNothing(benchmark::State& state) {
    RunLoop(state,
            platform::QuoteArgument(ORVIX_TEST_CHILD) +
                " --lines 20 --write-err \"err\\n\" --exit 1",
            false);
}
BENCHMARK(BM_PlainRunsLeakNothing)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_ProtocolRunsLeakNothing(benchmark::State& state) {
    RunLoop(state,
            platform::QuoteArgument(ORVIX_CVSGUI_PEER) + " out \"some text\\n\" env HOME quit 2",
            true);
}
BENCHMARK(BM_ProtocolRunsLeakNothing)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace
} // namespace orvix

BENCHMARK_MAIN();
