// How long orvix-ide takes to start on a 2,000-file workspace (a real CVS working copy of 50
// projects of 40 files, the bundled add-in connected) until its painting settles, and how
// much memory it holds then, each paired in the same run with two anchors in alternating
// order so that the machine's load falls on all alike: a window with the same widgets
// (menu bar, two tool bars with 22 images, the solution tree of 2,151 items in a dock, an
// output dock, an editor, a status bar; bench/ide/same_widgets_window.cpp) and a minimal
// Qt window (QApplication and one QMainWindow shown).
//
// Both programs run with ORVIX_EXIT_WHEN_SETTLED (hosts/ide/settle_probe.h): each reports,
// on CLOCK_MONOTONIC, when its first paint began and when its event loop last came back from
// work before a quiet period without paint or work; then it quits. The measure is that time
// less the moment this process started it, so it holds exec, dynamic loading and everything
// up to the settled window; the quiet period is not in it.
//
// Both run on an X server of the benchmark's own (Xvfb with openbox) when both programs are
// installed, else on Qt's offscreen platform, which the output names.
#include "platform/child_environment.h"
#include "platform/spawn.h"
#include "platform/unique_fd.h"
#include "platform/window/window_system.h"
#include "support/paired.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using orvix::platform::ProcessHandle;
using orvix::platform::SpawnRequest;
using orvix::platform::UniqueFd;

constexpr int kProjects = 50;
constexpr int kFilesPerProject = 40;
// The quiet period after which a program counts as settled.
constexpr const char* kQuietMs = "300";
// A start that has not settled by then has failed.
constexpr int kRunLimitMs = 60000;

std::int64_t MonotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// A folder of its own under $TMPDIR, removed at the end.
struct Scratch {
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "orvix-ide-bench-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::string path;
};

ProcessHandle StartQuiet(const std::vector<std::string>& argv, const std::string& directory = {}) {
    SpawnRequest request;
    request.argv = argv;
    if (!directory.empty())
        request.directory = directory;
    request.stdinFd = SpawnRequest::kNull;
    request.stdoutFd = SpawnRequest::kNull;
    request.stderrFd = SpawnRequest::kNull;
    ProcessHandle child;
    if (orvix::platform::Spawn(request, child) != 0)
        return ProcessHandle();
    return child;
}

bool RunQuiet(const std::vector<std::string>& argv, const std::string& directory = {}) {
    ProcessHandle child = StartQuiet(argv, directory);
    return child.valid() && child.Wait() == 0;
}

std::string Which(const std::string& program) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    return orvix::platform::FindProgram(program, environment);
}

bool WaitUntil(bool (*condition)(), int limitMs) {
    for (int waited = 0; waited < limitMs; waited += 20) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

// Ends a child of ours: SIGTERM, then SIGKILL when it does not go.
void End(ProcessHandle& child) {
    if (!child.valid())
        return;
    child.Signal(SIGTERM);
    if (!child.WaitFor(3000))
        child.Signal(SIGKILL);
    child.Wait();
}

// Xvfb on a free display number with openbox on it; DISPLAY names it while this lives.
class XDisplay {
public:
    XDisplay() {
        const std::string xvfb = Which("Xvfb");
        const std::string openbox = Which("openbox");
        if (xvfb.empty() || openbox.empty()) {
            error_ = "Xvfb or openbox is not installed";
            return;
        }
        UniqueFd readEnd, writeEnd;
        if (!orvix::platform::MakePipe(readEnd, writeEnd)) {
            error_ = "no pipe";
            return;
        }
        SpawnRequest request;
        // -displayfd picks a free display number and writes it to descriptor 3.
        request.argv = {xvfb, "-displayfd", "3", "-screen", "0", "1280x1024x24",
                        "-nolisten", "tcp", "-noreset"};
        request.inheritFds = {writeEnd.get()};
        request.stdinFd = request.stdoutFd = request.stderrFd = SpawnRequest::kNull;
        if (orvix::platform::Spawn(request, server_) != 0) {
            error_ = "Xvfb did not start";
            return;
        }
        writeEnd.reset();
        std::string number;
        char c = 0;
        pollfd fd{readEnd.get(), POLLIN, 0};
        while (::poll(&fd, 1, 10000) > 0 && ::read(readEnd.get(), &c, 1) == 1 && c != '\n')
            number.push_back(c);
        if (number.empty()) {
            error_ = "Xvfb gave no display number";
            return;
        }
        display_ = ":" + number;
        // For our own connection and for openbox.
        ::setenv("DISPLAY", display_.c_str(), 1);
        orvix::platform::ChildEnvironment::Instance().Set("DISPLAY", display_);
        if (!WaitUntil([] { return orvix::platform::window::GetWindowSystemStatus().available; },
                       10000)) {
            error_ = "cannot connect to Xvfb on " + display_;
            return;
        }
        windowManager_ = StartQuiet({openbox, "--sm-disable"});
        if (!windowManager_.valid() ||
            !WaitUntil([] { return orvix::platform::window::WindowManagerSupportsEwmh(); },
                       10000)) {
            error_ = "openbox did not start";
            return;
        }
        ok_ = true;
    }
    ~XDisplay() {
        End(windowManager_);
        End(server_);
        ::unsetenv("DISPLAY");
        orvix::platform::ChildEnvironment::Instance().Unset("DISPLAY");
    }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    const std::string& display() const { return display_; }

private:
    ProcessHandle server_;
    ProcessHandle windowManager_;
    std::string display_;
    std::string error_;
    bool ok_ = false;
};

std::string Join(const std::string& a, const std::string& b) {
    return a + "/" + b;
}

// The workspace: Bench.sln with 50 projects, each a .vcproj of 30 sources and 10 headers in
// two filters, imported into a new repository and checked out.
struct Workspace {
    explicit Workspace(const std::string& root) {
        const std::string import = Join(root, "import");
        fs::create_directories(import);
        std::ofstream solution(Join(import, "Bench.sln"));
        solution << "\xEF\xBB\xBF\nMicrosoft Visual Studio Solution File, Format Version 9.00\n"
                    "# Visual Studio 2005\n";
        for (int p = 0; p < kProjects; ++p) {
            char guid[64];
            std::snprintf(guid, sizeof guid, "{6B1E2C3A-4D5F-4A7B-8C9D-%012d}", p);
            const std::string name = "project" + std::to_string(p);
            const std::string folder = Join(import, name);
            fs::create_directories(folder);
            solution << "Project(\"{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}\") = \"" << name
                     << "\", \"" << name << "\\" << name << ".vcproj\", \"" << guid
                     << "\"\nEndProject\n";
            std::string sources, headers;
            for (int f = 0; f < kFilesPerProject; ++f) {
                const bool header = f % 4 == 3;
                const std::string file =
                    "unit" + std::to_string(f) + (header ? ".h" : ".c");
                std::ofstream(Join(folder, file)) << "/* " << name << " " << file << " */\n"
                                                  << "int value" << f << " = " << p << ";\n";
                (header ? headers : sources)
                    += "\t\t\t<File\n\t\t\t\tRelativePath=\".\\" + file + "\"\n\t\t\t\t>\n\t\t\t</File>\n";
            }
            std::ofstream(Join(folder, name + ".vcproj"))
                << "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n<VisualStudioProject\n"
                   "\tProjectType=\"Visual C++\"\n\tVersion=\"8.00\"\n\tName=\""
                << name << "\"\n\tProjectGUID=\"" << guid
                << "\"\n\t>\n\t<Files>\n\t\t<Filter\n\t\t\tName=\"Source Files\"\n\t\t\t>\n"
                << sources << "\t\t</Filter>\n\t\t<Filter\n\t\t\tName=\"Header Files\"\n\t\t\t>\n"
                << headers << "\t\t</Filter>\n\t</Files>\n</VisualStudioProject>\n";
        }
        solution << "Global\nEndGlobal\n";
        solution.close();
        const std::string repository = Join(root, "repository");
        ok = RunQuiet({"cvs", "-Q", "-d", repository, "init"}) &&
             RunQuiet({"cvs", "-Q", "-d", repository, "import", "-m", "workspace", "bench", "v",
                       "r"},
                      import) &&
             RunQuiet({"cvs", "-Q", "-d", repository, "checkout", "-d", "work", "bench"}, root);
        solutionPath = Join(Join(root, "work"), "Bench.sln");
        ok = ok && fs::exists(solutionPath) &&
             fs::exists(Join(Join(root, "work"), "project49/CVS/Entries"));
    }
    std::string solutionPath;
    bool ok = false;
};

struct Settled {
    double firstPaintMs = -1;
    double settledMs = -1;
    double residentMiB = -1;
    std::string output; // what the program wrote, for a failure
};

std::optional<long long> Field(const std::string& line, const std::string& name) {
    const std::size_t at = line.find(name + "=");
    if (at == std::string::npos)
        return std::nullopt;
    return std::strtoll(line.c_str() + at + name.size() + 1, nullptr, 10);
}

// Starts argv with the environment and reads its output until it ends; the times are from
// just before the start.
Settled RunUntilSettled(const std::vector<std::string>& argv,
                        const std::vector<std::string>& environment,
                        const std::string& directory) {
    Settled result;
    UniqueFd readEnd, writeEnd;
    if (!orvix::platform::MakePipe(readEnd, writeEnd))
        return result;
    SpawnRequest request;
    request.argv = argv;
    request.environment = environment;
    request.directory = directory;
    request.stdinFd = SpawnRequest::kNull;
    request.stdoutFd = writeEnd.get();
    request.stderrFd = writeEnd.get();
    ProcessHandle child;
    const std::int64_t started = MonotonicNs();
    if (orvix::platform::Spawn(request, child) != 0)
        return result;
    writeEnd.reset();
    const std::int64_t deadline = started + std::int64_t(kRunLimitMs) * 1'000'000;
    char buffer[4096];
    while (true) {
        const int left = int((deadline - MonotonicNs()) / 1'000'000);
        pollfd fd{readEnd.get(), POLLIN, 0};
        if (left <= 0 || ::poll(&fd, 1, left) <= 0)
            break;
        const ssize_t n = ::read(readEnd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        result.output.append(buffer, std::size_t(n));
    }
    if (!child.WaitFor(5000)) {
        End(child);
        return result;
    }
    const std::size_t line = result.output.find("orvix-settled ");
    if (child.ExitCode() != 0 || line == std::string::npos)
        return result;
    const std::string text = result.output.substr(line, result.output.find('\n', line) - line);
    const auto firstPaint = Field(text, "first-paint-ns");
    const auto settled = Field(text, "settled-ns");
    if (!firstPaint || !settled)
        return result;
    result.firstPaintMs = double(*firstPaint - started) / 1e6;
    result.settledMs = double(*settled - started) / 1e6;
    if (const auto resident = Field(text, "rss-kb"))
        result.residentMiB = double(*resident) / 1024;
    return result;
}

// This process's environment with the probe on, a private runtime folder (the window's
// single-instance channel lives there) and the platform chosen.
std::vector<std::string> ChildEnvironment(const std::string& runtimeFolder,
                                          const std::string& display) {
    std::vector<std::string> environment;
    auto replaced = [](const std::string& entry) {
        for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=",
                                 "XDG_RUNTIME_DIR=", "ORVIX_EXIT_WHEN_SETTLED="})
            if (entry.rfind(name, 0) == 0)
                return true;
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (!replaced(*e))
            environment.emplace_back(*e);
    environment.push_back(std::string("ORVIX_EXIT_WHEN_SETTLED=") + kQuietMs);
    environment.push_back("XDG_RUNTIME_DIR=" + runtimeFolder);
    if (display.empty())
        environment.push_back("QT_QPA_PLATFORM=offscreen");
    else
        environment.push_back("DISPLAY=" + display);
    return environment;
}

void BM_IdeStartAgainstSameWidgets(benchmark::State& state) {
    Scratch scratch;
    Workspace workspace(scratch.path);
    if (!workspace.ok) {
        state.SkipWithError("could not make the CVS working copy (is cvs installed?)");
        return;
    }
    std::optional<XDisplay> x;
    x.emplace();
    std::string platform = "Xvfb+openbox";
    if (!x->ok()) {
        std::fprintf(stderr, "ide startup bench: %s; measuring on QT_QPA_PLATFORM=offscreen\n",
                     x->error().c_str());
        x.reset();
        platform = "offscreen";
    }
    const std::string runtime = Join(scratch.path, "runtime");
    fs::create_directories(runtime);
    ::chmod(runtime.c_str(), 0700);
    const std::vector<std::string> environment =
        ChildEnvironment(runtime, x ? x->display() : std::string());
    const std::string registry = Join(scratch.path, "registry.db");
    const std::vector<std::string> ide = {ORVIX_IDE_PROGRAM, "--registry", registry,
                                          workspace.solutionPath};
    const std::vector<std::string> minimal = {ORVIX_MINIMAL_WINDOW};
    const std::vector<std::string> same = {ORVIX_SAME_WIDGETS_WINDOW, std::to_string(kProjects),
                                           std::to_string(kFilesPerProject)};

    // The first start registers the add-in and fills the caches; the window manager is
    // surely managing windows by the end of these.
    for (int warm = 0; warm < 2; ++warm) {
        for (const auto* argv : {&ide, &same, &minimal}) {
            const Settled run = RunUntilSettled(*argv, environment, scratch.path);
            if (run.settledMs < 0) {
                state.SkipWithError(("a warm-up start failed: " + (*argv)[0] + ": " +
                                     run.output.substr(0, 2000))
                                        .c_str());
                return;
            }
        }
    }

    // One round starts the three programs in an order that turns each round, so that each
    // pair of them alternates.
    orvix::bench::Pairs againstSame, againstMinimal, firstPaintSame, memorySame, memoryMinimal;
    int round = 0;
    for (auto _ : state) {
        std::array<const std::vector<std::string>*, 3> order = {&ide, &same, &minimal};
        std::rotate(order.begin(), order.begin() + round % 3, order.end());
        if (round % 2 == 1)
            std::reverse(order.begin(), order.end());
        ++round;
        Settled runs[3];
        for (int i = 0; i < 3; ++i) {
            const auto* argv = order[static_cast<std::size_t>(i)];
            const int slot = argv == &ide ? 0 : argv == &same ? 1 : 2;
            runs[slot] = RunUntilSettled(*argv, environment, scratch.path);
            if (runs[slot].settledMs < 0) {
                state.SkipWithError(
                    ("a start did not settle: " + runs[slot].output.substr(0, 2000)).c_str());
                return;
            }
        }
        const Settled& a = runs[0];
        againstSame.Add(a.settledMs / 1e3, runs[1].settledMs / 1e3);
        againstMinimal.Add(a.settledMs / 1e3, runs[2].settledMs / 1e3);
        firstPaintSame.Add(a.firstPaintMs / 1e3, runs[1].firstPaintMs / 1e3);
        memorySame.Add(a.residentMiB, runs[1].residentMiB);
        memoryMinimal.Add(a.residentMiB, runs[2].residentMiB);
    }
    againstSame.Report(state, "ide", "same_widgets", orvix::bench::Pairs::kMilliseconds);
    state.counters["minimal_ms"] = againstMinimal.Anchor().median * 1e3;
    state.counters["x_minimal"] = againstMinimal.Ratio().median;
    state.counters["first_paint_x_same"] = firstPaintSame.Ratio().median;
    state.counters["ide_MiB"] = memorySame.Measured().median;
    state.counters["same_widgets_MiB"] = memorySame.Anchor().median;
    state.counters["minimal_MiB"] = memoryMinimal.Anchor().median;
    state.counters["memory_x_same"] = memorySame.Ratio().median;
    state.counters["memory_x_same_min"] = memorySame.Ratio().min;
    state.counters["memory_x_same_max"] = memorySame.Ratio().max;
    state.SetLabel(platform + ", " + std::to_string(kProjects * kFilesPerProject) + " files");
}
BENCHMARK(BM_IdeStartAgainstSameWidgets)
    ->Iterations(orvix::bench::Pairs::kMinimumPairs)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
