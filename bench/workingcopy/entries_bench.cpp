// File status over large synthetic working copies, against a bare stat() loop over the
// same files, and the cvs query a user would otherwise run.
//
// Shapes: 100,000 files in 1,000 folders, and 10,000 files in one folder, with real
// CVS/Entries lines whose timestamps match the files. Built once at start in $TMPDIR.
#include "platform/spawn.h"
#include "support/working_copy_files.h"
#include "workingcopy/file_info.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace orvix;
using bench::CvsTime;
using bench::kFileTime;
using bench::SetTime;

// A synthetic working copy: folders of files, each file's time the one in its entry.
struct Shape {
    std::vector<std::string> files;

    Shape(const std::string& root, int folders, int filesPerFolder) {
        files.reserve(static_cast<size_t>(folders) * static_cast<size_t>(filesPerFolder));
        for (int d = 0; d < folders; ++d) {
            const std::string dir = root + "/dir" + std::to_string(d);
            fs::create_directories(dir + "/CVS");
            std::string entries;
            for (int f = 0; f < filesPerFolder; ++f) {
                const std::string name = "file" + std::to_string(f) + ".cpp";
                const std::int64_t t = kFileTime + f;
                // Every tenth file is modified, every fiftieth binary.
                entries += "/" + name + "/1." + std::to_string(1 + f % 7) + "/" + CvsTime(t) + "/" +
                           (f % 50 == 0 ? "-kb" : "") + "/\n";
                const std::string path = dir + "/" + name;
                std::ofstream(path) << "int x;\n";
                SetTime(path, f % 10 == 0 ? t + 3 : t);
                files.push_back(path);
            }
            entries += "D\n";
            std::ofstream(dir + "/CVS/Entries") << entries;
            std::ofstream(dir + "/CVS/Repository") << "proj/dir" << d << "\n";
        }
    }
};

struct Trees {
    std::string root = bench::TempRoot("orvix-wc-bench");
    Shape wide{root + "/wide", 1000, 100};
    Shape flat{root + "/flat", 1, 10000};
    ~Trees() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

Trees& TheTrees() {
    static Trees trees;
    return trees;
}

const Shape& ShapeOf(const benchmark::State& state) {
    return state.range(0) == 0 ? TheTrees().wide : TheTrees().flat;
}

long StatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            return std::atol(line.c_str() + prefix.size());
    return -1;
}

void BM_BareStatLoop(benchmark::State& state) {
    const Shape& shape = ShapeOf(state);
    for (auto _ : state) {
        for (const std::string& path : shape.files) {
            struct stat st {};
            benchmark::DoNotOptimize(::stat(path.c_str(), &st));
            benchmark::DoNotOptimize(st.st_mtim.tv_sec);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(shape.files.size()));
}

void BM_GetFileStatusWarm(benchmark::State& state) {
    const Shape& shape = ShapeOf(state);
    // Heap bytes in use: the resident size would not shrink between runs of this function.
    const auto heapBefore = ::mallinfo2().uordblks;
    auto info = std::make_unique<CCvsFileInfo>();
    for (const std::string& path : shape.files)
        benchmark::DoNotOptimize(info->GetFileStatus(path));
    const auto heapCached = ::mallinfo2().uordblks;
    unsigned flags = 0;
    for (auto _ : state) {
        for (const std::string& path : shape.files)
            flags |= info->GetFileStatus(path).flags;
    }
    benchmark::DoNotOptimize(flags);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(shape.files.size()));
    state.counters["cache_MB"] = static_cast<double>(heapCached - heapBefore) / (1024.0 * 1024.0);
    state.counters["bytes_per_entry"] =
        static_cast<double>(heapCached - heapBefore) / static_cast<double>(shape.files.size());
    state.counters["VmHWM_MB"] = static_cast<double>(StatusKb("VmHWM")) / 1024.0;
    state.counters["dirs"] = static_cast<double>(info->CachedDirectories());
}

void BM_GetFileStatusCold(benchmark::State& state) {
    const Shape& shape = ShapeOf(state);
    for (auto _ : state) {
        CCvsFileInfo info;
        for (const std::string& path : shape.files)
            benchmark::DoNotOptimize(info.GetFileStatus(path));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(shape.files.size()));
}

// Paired runs: each iteration times Orvix and its anchor back to back, in alternating
// order, and the counters give the medians and the median of the per-pair ratios, so that
// a busy machine slows both sides of a pair alike.
class PairedTimes {
public:
    template <typename Orvix, typename Anchor>
    void Run(Orvix&& orvix, Anchor&& anchor) {
        const bool orvixFirst = orvix_.wall.size() % 2 == 0;
        if (orvixFirst)
            Time(orvix, orvix_);
        Time(anchor, anchor_);
        if (!orvixFirst)
            Time(orvix, orvix_);
        const double a = anchor_.wall.back();
        const double ac = anchor_.cpu.back();
        ratios_.push_back(a > 0 ? orvix_.wall.back() / a : 0);
        cpuRatios_.push_back(ac > 0 ? orvix_.cpu.back() / ac : 0);
    }

    // Times in milliseconds, divided by divisor; the ratios by wall and by thread CPU time.
    void Report(benchmark::State& state, const std::string& unit, double divisor) {
        state.counters["orvix_" + unit] = Median(orvix_.wall) / divisor;
        state.counters["anchor_" + unit] = Median(anchor_.wall) / divisor;
        state.counters["ratio"] = Median(ratios_);
        state.counters["cpu_ratio"] = Median(cpuRatios_);
    }

private:
    struct Times {
        std::vector<double> wall;
        std::vector<double> cpu;
    };

    static double ThreadCpuMs() {
        struct timespec ts {};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
    }

    template <typename Work>
    static void Time(Work&& work, Times& into) {
        const double cpuStart = ThreadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        work();
        into.wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        into.cpu.push_back(ThreadCpuMs() - cpuStart);
    }
    static double Median(std::vector<double> values) {
        if (values.empty())
            return 0;
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    }

    Times orvix_;
    Times anchor_;
    std::vector<double> ratios_;
    std::vector<double> cpuRatios_;
};

void StatLoop(const std::vector<std::string>& files) {
    for (const std::string& path : files) {
        struct stat st {};
        benchmark::DoNotOptimize(::stat(path.c_str(), &st));
        benchmark::DoNotOptimize(st.st_mtim.tv_sec);
    }
}

// Batched status of every file, warm, against a bare stat loop over the same files.
void BM_StatusBatchedVsStatLoop(benchmark::State& state) {
    const Shape& shape = ShapeOf(state);
    CCvsFileInfo info;
    benchmark::DoNotOptimize(info.GetFileStatuses(shape.files)); // warm the cache
    PairedTimes times;
    for (auto _ : state) {
        times.Run(
            [&] {
                std::vector<CFileStatus> statuses = info.GetFileStatuses(shape.files);
                benchmark::DoNotOptimize(statuses.data());
            },
            [&] { StatLoop(shape.files); });
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(shape.files.size()));
    times.Report(state, "ms", 1.0);
}

// One file's status, warm, against one stat of that file: rounds of many lookups each,
// since one lookup is close to the clock's resolution. stamps:0 is the watched folder of
// a local disk; stamps:1 the comparison of stamps used where notification is not trusted.
void BM_StatusSingleVsOneStat(benchmark::State& state) {
    const std::string& path = TheTrees().wide.files[12345];
    constexpr int kRound = 2000;
    CCvsFileInfo info(platform::PathStyle::Native, state.range(0) == 0
                                                       ? ChangeNotification::Watch
                                                       : ChangeNotification::StampsOnly);
    benchmark::DoNotOptimize(info.GetFileStatus(path));
    benchmark::DoNotOptimize(info.GetFileStatus(path));
    state.counters["watched"] = info.IsWatched(path.substr(0, path.rfind('/'))) ? 1 : 0;
    PairedTimes times;
    for (auto _ : state) {
        times.Run(
            [&] {
                for (int i = 0; i < kRound; ++i)
                    benchmark::DoNotOptimize(info.GetFileStatus(path));
            },
            [&] {
                for (int i = 0; i < kRound; ++i) {
                    struct stat st {};
                    benchmark::DoNotOptimize(::stat(path.c_str(), &st));
                }
            });
    }
    state.SetItemsProcessed(state.iterations() * kRound);
    times.Report(state, "us", kRound / 1000.0); // per lookup
}

// The real client's answer for a 2,000-file working copy of a local repository.
int RunQuiet(const std::vector<std::string>& argv, const std::string& directory) {
    platform::SpawnRequest request;
    request.argv = argv;
    request.directory = directory;
    request.stdoutFd = platform::SpawnRequest::kNull;
    request.stderrFd = platform::SpawnRequest::kNull;
    request.stdinFd = platform::SpawnRequest::kNull;
    platform::ProcessHandle child;
    if (platform::Spawn(request, child) != 0)
        return -1;
    return child.Wait();
}

void BM_CvsQueryUpdate2000(benchmark::State& state) {
    const std::string base = TheTrees().root + "/cvs";
    const std::string repo = base + "/repo";
    const std::string import = base + "/import";
    const std::string work = base + "/wc";
    static bool made = false;
    if (!made) {
        made = true;
        fs::create_directories(work);
        for (int d = 0; d < 20; ++d) {
            const std::string dir = import + "/dir" + std::to_string(d);
            fs::create_directories(dir);
            for (int f = 0; f < 100; ++f)
                std::ofstream(dir + "/file" + std::to_string(f) + ".cpp") << "int x;\n";
        }
        if (RunQuiet({"cvs", "-d", repo, "init"}, base) != 0 ||
            RunQuiet({"cvs", "-Q", "-d", repo, "import", "-m", "i", "proj", "v", "s"}, import) !=
                0 ||
            RunQuiet({"cvs", "-Q", "-d", repo, "checkout", "proj"}, work) != 0) {
            state.SkipWithError("cvs could not make the repository");
            return;
        }
    }
    for (auto _ : state) {
        if (RunQuiet({"cvs", "-n", "-q", "-d", repo, "update"}, work + "/proj") != 0) {
            state.SkipWithError("cvs -n -q update failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}

BENCHMARK(BM_BareStatLoop)->ArgName("flat")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetFileStatusWarm)->ArgName("flat")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatusBatchedVsStatLoop)
    ->ArgName("flat")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(11);
BENCHMARK(BM_StatusSingleVsOneStat)
    ->ArgName("stamps")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(101);
BENCHMARK(BM_GetFileStatusCold)->ArgName("flat")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CvsQueryUpdate2000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TheTrees(); // build the working copies before any measurement
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
