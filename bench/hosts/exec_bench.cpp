// What a user of the command-line host feels, each measure paired with its anchor in the same
// run, one after the other, so that the machine's load hits both alike:
// - `orvix exec OrvixStatus --file F` against `cvs status F`, and `orvix exec OrvixUpdate
//   --file F` against `cvs -q update F`, on the same file of one real working copy (the
//   median difference is Orvix's own cost);
// - 200 MB of short lines from a client through `orvix exec` against `cat FILE | cat` of the
//   same bytes, both read to their end by `cat > /dev/null`.
#include "platform/spawn.h"
#include "platform/unique_fd.h"
#include "support/paired.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A folder of its own under $TMPDIR, removed at the end.
struct Scratch {
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "orvix-bench-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};

// Runs argv to its end, standard output into a `cat > /dev/null` when drained, else to
// /dev/null; returns the seconds it took, or a negative value when it failed.
double Run(const std::vector<std::string>& argv, const std::string& directory, bool drained) {
    const auto start = Clock::now();
    orvix::platform::UniqueFd readEnd, writeEnd;
    orvix::platform::ProcessHandle reader;
    orvix::platform::SpawnRequest request;
    request.argv = argv;
    request.directory = directory;
    request.stdinFd = orvix::platform::SpawnRequest::kNull;
    request.stdoutFd = orvix::platform::SpawnRequest::kNull;
    request.stderrFd = orvix::platform::SpawnRequest::kNull;
    if (drained) {
        if (!orvix::platform::MakePipe(readEnd, writeEnd))
            return -1;
        orvix::platform::SpawnRequest cat;
        cat.argv = {"cat"};
        cat.stdinFd = readEnd.get();
        cat.stdoutFd = orvix::platform::SpawnRequest::kNull;
        if (orvix::platform::Spawn(cat, reader) != 0)
            return -1;
        readEnd.reset();
        request.stdoutFd = writeEnd.get();
    }
    orvix::platform::ProcessHandle child;
    if (orvix::platform::Spawn(request, child) != 0)
        return -1;
    writeEnd.reset();
    const int code = child.Wait();
    if (drained)
        reader.Wait();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return code == 0 ? seconds : -1;
}

bool RunQuiet(const std::vector<std::string>& argv, const std::string& directory = {}) {
    return Run(argv, directory.empty() ? fs::current_path().string() : directory, false) >= 0;
}

// A repository with a module of `files` files and its working copy.
struct WorkingCopy {
    explicit WorkingCopy(int files) {
        const std::string import = scratch.path + "/import";
        fs::create_directories(import);
        for (int i = 0; i < files; ++i)
            std::ofstream(import + "/file" + std::to_string(i) + ".c") << "int v" << i << ";\n";
        root = scratch.path + "/repository";
        ok = RunQuiet({"cvs", "-Q", "-d", root, "init"}) &&
             RunQuiet({"cvs", "-Q", "-d", root, "import", "-m", "files", "proj", "v", "r"},
                      import) &&
             RunQuiet({"cvs", "-Q", "-d", root, "checkout", "-d", "work", "proj"}, scratch.path);
        work = scratch.path + "/work";
    }
    Scratch scratch;
    std::string root;
    std::string work;
    bool ok = false;
};

std::vector<std::string> Orvix(const std::string& registry, std::vector<std::string> rest) {
    std::vector<std::string> argv = {ORVIX_PROGRAM, "--registry", registry};
    argv.insert(argv.end(), rest.begin(), rest.end());
    return argv;
}

// The working copy of 2,000 files the command pairs share, made on first use; its add-in
// registry has the add-in registered already.
struct SharedCopy {
    SharedCopy() : copy(2000) {
        registry = copy.scratch.path + "/registry.db";
        file = copy.work + "/file7.c";
        if (copy.ok)
            RunQuiet(Orvix(registry, {"exec", "OrvixStatus", "--file", file}));
    }
    WorkingCopy copy;
    std::string registry;
    std::string file;
};

SharedCopy& Shared() {
    static SharedCopy shared;
    return shared;
}

// `orvix exec command` on the file against `cvs cvsArguments... file7.c` in the working
// copy, in pairs whose order alternates, so that neither side always runs on a warmer cache.
void ExecAgainstCvs(benchmark::State& state, const char* command,
                    std::vector<std::string> cvsArguments) {
    SharedCopy& shared = Shared();
    if (!shared.copy.ok) {
        state.SkipWithError("could not make the working copy");
        return;
    }
    std::vector<std::string> anchorArgv = {"cvs", "-d", shared.copy.root};
    anchorArgv.insert(anchorArgv.end(), cvsArguments.begin(), cvsArguments.end());
    anchorArgv.push_back("file7.c");
    const std::vector<std::string> orvixArgv =
        Orvix(shared.registry, {"exec", command, "--file", shared.file});
    orvix::bench::Pairs pairs;
    for (auto _ : state) {
        if (!pairs.Run([&] { return Run(orvixArgv, shared.copy.work, false); },
                       [&] { return Run(anchorArgv, shared.copy.work, false); })) {
            state.SkipWithError("a run failed");
            return;
        }
    }
    pairs.Report(state, "orvix", "cvs", orvix::bench::Pairs::kMilliseconds);
}

void BM_ExecStatusAgainstCvs(benchmark::State& state) {
    ExecAgainstCvs(state, "OrvixStatus", {"status"});
}
BENCHMARK(BM_ExecStatusAgainstCvs)->Iterations(41)->Unit(benchmark::kMillisecond);

void BM_ExecUpdateAgainstCvs(benchmark::State& state) {
    ExecAgainstCvs(state, "OrvixUpdate", {"-q", "update"});
}
BENCHMARK(BM_ExecUpdateAgainstCvs)->Iterations(41)->Unit(benchmark::kMillisecond);

// 200 MB of 80-byte lines through `orvix exec`, from a client that writes them from a ready
// buffer (so that Orvix, not the client, is the bottleneck), against `cat FILE | cat` of the
// same bytes; both read to their end by `cat > /dev/null`.
void BM_ExecFloodAgainstCat(benchmark::State& state) {
    Scratch scratch;
    const std::string registry = scratch.path + "/registry.db";
    const std::string file = scratch.path + "/a.c";
    std::ofstream(file) << "int a;\n";
    const long bytes = state.range(0);
    const std::string flood = scratch.path + "/flood.txt";
    {
        std::string line(79, 'x');
        line += '\n';
        std::ofstream out(flood, std::ios::binary);
        for (long written = 0; written < bytes; written += static_cast<long>(line.size()))
            out.write(line.data(), static_cast<std::streamsize>(
                                       std::min<long>(static_cast<long>(line.size()), bytes - written)));
    }
    RunQuiet(Orvix(registry, {"exec", "OrvixStatus", "--file", file}));
    const std::string key = "HKEY_CURRENT_USER\\Software\\CVSDravn\\ORVIXVC8";
    const std::string settings = scratch.path + "/client.reg";
    std::ofstream(settings) << "REGEDIT4\n\n[" << key << "]\n\"CVSCvsCommandLine\"=\""
                            << ORVIX_TEST_CHILD << "\"\n\"CVSOtherOptions\"=\"--blob " << bytes
                            << " --exit 0\"\n\"CVSTCP_IP\"=dword:00000000\n";
    RunQuiet(Orvix(registry, {"reg", "import", settings}));
    const auto runOrvix = [&] {
        return Run(Orvix(registry, {"exec", "OrvixStatus", "--file", file}), scratch.path, true);
    };
    orvix::bench::Pairs pairs;
    for (auto _ : state) {
        if (!pairs.Run(runOrvix, [&] { return Run({"cat", flood}, scratch.path, true); })) {
            state.SkipWithError("a run failed");
            return;
        }
    }
    pairs.Report(state, "orvix", "cat_into_cat", orvix::bench::Pairs::kSeconds);
}
BENCHMARK(BM_ExecFloodAgainstCat)
    ->Arg(200'000'000)
    ->Iterations(orvix::bench::Pairs::kMinimumPairs)
    ->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
