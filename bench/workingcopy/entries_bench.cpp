// File status over large synthetic working copies, against a bare stat() loop over the
// same files, and the cvs query a user would otherwise run.
//
// Shapes: 100,000 files in 1,000 folders, and 10,000 files in one folder, with real
// CVS/Entries lines whose timestamps match the files. Built once at start in $TMPDIR.
#include "platform/spawn.h"
#include "workingcopy/entry_time.h"
#include "workingcopy/file_info.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace orvix;

constexpr std::int64_t kFileTime = 1139134272; // Sun Feb  5 10:11:12 2006

std::string CvsTime(std::int64_t seconds) {
    std::string text = FormatEntryTime(seconds).value_or("");
    if (text[8] == '0')
        text[8] = ' ';
    return text;
}

void SetTime(const std::string& path, std::int64_t seconds) {
    struct timespec times[2] = {};
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds);
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

std::string TempRoot() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvix-wc-bench-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))
        std::abort();
    return buffer.data();
}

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
    std::string root = TempRoot();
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
