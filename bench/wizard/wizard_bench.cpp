// The Wizard opened by its command on a folder workspace of 10,000 files in 100 folders,
// from the call to the filled list, against the same on a workspace of one file, in
// alternating pairs: what each file adds, beside what one status lookup costs. Also the
// Wizard's reload (the workspace read, every row's state, the rows with their icons and the
// counters, as the dialog does it) against a bare GetFileStatus loop over the same files;
// the longest time the UI thread went without delivering events during the load
// (max_ui_gap_ms); and re-sorting the 10,000 rows by a column.
#include "platform/ide/workspace_source.h"
#include "platform/registry/registry.h"
#include "platform/ui/application.h"
#include "platform/ui/automation.h"
#include "platform/ui/dialog_views.h"
#include "settings/settings.h"
#include "support/paired.h"
#include "support/working_copy_files.h"
#include "workingcopy/file_info.h"
#include "wizard/ui/progress_dlg.h"
#include "wizard/ui/wizard_list_ctrl.h"
#include "wizard/ui/wizard_view.h"
#include "wizard/wizard.h"
#include "workspace_index.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace orvix;
using bench::CvsTime;
using bench::kFileTime;

// 100 folders of 100 files with real Entries lines; every tenth file modified.
struct Workspace {
    std::string root = bench::TempRoot("orvix-wizard-bench");
    std::vector<std::string> files;
    Workspace() {
        for (int d = 0; d < 100; ++d) {
            const std::string dir = root + "/dir" + std::to_string(d);
            fs::create_directories(dir + "/CVS");
            std::string entries;
            for (int f = 0; f < 100; ++f) {
                const std::string name = "file" + std::to_string(f) + ".cpp";
                const std::int64_t t = kFileTime + f;
                entries += "/" + name + "/1." + std::to_string(1 + f % 7) + "/" + CvsTime(t) + "//\n";
                const std::string path = dir + "/" + name;
                std::ofstream(path) << "int x;\n";
                bench::SetTime(path, f % 10 == 0 ? t + 3 : t);
                files.push_back(path);
            }
            std::ofstream(dir + "/CVS/Entries") << entries << "D\n";
        }
    }
    ~Workspace() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
        for (const char* end : {"", "-wal", "-shm"})
            fs::remove(root + "-registry.db" + end, ignored);
    }
};

Workspace& TheWorkspace() {
    static Workspace workspace;
    return workspace;
}

// One folder with one file under CVS: what opening the Wizard costs without the files.
struct OneFileWorkspace {
    std::string root = bench::TempRoot("orvix-wizard-bench-one");
    OneFileWorkspace() {
        fs::create_directories(root + "/dir/CVS");
        std::ofstream(root + "/dir/main.cpp") << "int x;\n";
        bench::SetTime(root + "/dir/main.cpp", kFileTime);
        std::ofstream(root + "/dir/CVS/Entries") << "/main.cpp/1.1/" << CvsTime(kFileTime) << "//\nD\n";
    }
    ~OneFileWorkspace() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

class Source final : public ide::IWorkspaceSource {
public:
    std::string solution;
    std::string SolutionFullPath() override { return solution; }
    std::string ActiveDocumentFullPath() override { return {}; }
    std::vector<std::string> OpenDocumentPaths() override { return {}; }
    bool SaveDocument(const std::string&) override { return true; }
};

// Sees the Wizard once its event loop runs, its first load done: notes the time and the
// rows, and closes it.
class WizardCloser final : public platform::ui::IUiAutomation {
public:
    QElapsedTimer timer;
    double filledSeconds = -1;
    int rows = -1;
    bool OnDialogShown(QDialog& dialog) override {
        filledSeconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        if (auto* list = dialog.findChild<wizard::ui::CWizardListCtrl*>())
            rows = list->topLevelItemCount();
        dialog.reject();
        return true;
    }
    std::optional<platform::MessageAnswer> OnMessageBox(const platform::MessageBoxRequest&) override {
        return std::nullopt;
    }
};

// The Wizard as its command opens it, on the "<Workspace>" scope: seconds from the call to
// the moment the dialog's event loop runs with its list filled; the dialog is then
// closed. Negative when the list did not hold the expected rows.
double OpenWizardSeconds(const std::string& workspace, int expectedRows) {
    Source source;
    source.solution = workspace;
    wwhiz::WorkspaceIndex index(&source);
    settings::WizardDlgScope = 1;
    settings::WizardDlgStrScope = "<Workspace>";
    WizardCloser closer;
    auto* previous = platform::ui::SetUiAutomation(&closer);
    closer.timer.start();
    wizard::OpenWizard(&index, nullptr, {});
    platform::ui::SetUiAutomation(previous);
    return closer.rows == expectedRows ? closer.filledSeconds : -1;
}

// One bare pass in milliseconds, the anchor of the load's ratio.
double BareLoopMs() {
    QElapsedTimer timer;
    timer.start();
    unsigned flags = 0;
    for (const std::string& path : TheWorkspace().files)
        flags |= CvsFileInfo().GetFileStatus(path).flags;
    benchmark::DoNotOptimize(flags);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void BM_BareGetFileStatusLoop(benchmark::State& state) {
    const auto& files = TheWorkspace().files;
    for (auto _ : state) {
        unsigned flags = 0;
        for (const std::string& path : files)
            flags |= CvsFileInfo().GetFileStatus(path).flags;
        benchmark::DoNotOptimize(flags);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files.size()));
}

// The Wizard's command on each workspace in turn, in alternating pairs.
void BM_WizardOpenEndToEnd(benchmark::State& state) {
    const Workspace& big = TheWorkspace();
    OneFileWorkspace one;
    platform::ui::ScopedQtDialogHost host;
    bench::Pairs pairs;
    for (auto _ : state) {
        if (!pairs.Run([&] { return OpenWizardSeconds(big.root, 10000); },
                       [&] { return OpenWizardSeconds(one.root, 1); })) {
            state.SkipWithError("the Wizard did not list every file");
            return;
        }
    }
    pairs.Report(state, "wizard_10000", "wizard_1", bench::Pairs::kMilliseconds);
    const double files = static_cast<double>(big.files.size() - 1);
    state.counters["per_file_us"] = pairs.Beyond().median / files * 1e6;
    state.counters["per_file_min_us"] = pairs.Beyond().min / files * 1e6;
    state.counters["per_file_max_us"] = pairs.Beyond().max / files * 1e6;
    // One warm status lookup, for the per-file figure's goal (twice a lookup).
    std::vector<double> lookups;
    for (int round = 0; round < bench::Pairs::kMinimumPairs; ++round) {
        QElapsedTimer timer;
        timer.start();
        unsigned flags = 0;
        for (const std::string& path : big.files)
            flags |= CvsFileInfo().GetFileStatus(path).flags;
        benchmark::DoNotOptimize(flags);
        lookups.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e3 /
                          static_cast<double>(big.files.size()));
    }
    state.counters["lookup_us"] = bench::Pairs::Of(lookups).median;
    state.counters["per_file_x_lookup"] =
        state.counters["per_file_us"] / bench::Pairs::Of(lookups).median;
}

void BM_WizardLoad(benchmark::State& state) {
    Source source;
    source.solution = TheWorkspace().root;
    wwhiz::WorkspaceIndex index(&source);
    wizard::CWizard model(&index, nullptr, {});
    model.LoadSettings();
    model.state.scopeIndex = 1;
    model.state.scopeText = "<Workspace>";
    wizard::ui::CWizardView view(model);
    view.show();
    QApplication::processEvents();
    auto* reread = view.findChild<QPushButton*>(QStringLiteral("1031"));
    double loadMs = 0, bareMs = 0;
    // The UI thread's longest stall: the longest time between two ticks of a timer that
    // asks to run every millisecond, from the click to the end of the load.
    qint64 gap = 0;
    bool measuring = false;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (measuring)
            gap = std::max(gap, sinceTick.restart());
    });
    ticker.start(1);
    for (auto _ : state) {
        state.PauseTiming();
        bareMs += BareLoopMs();
        QApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        sinceTick.start();
        measuring = true;
        reread->click(); // the load as the dialog runs it: scan, states, rows, icons, counters
        measuring = false;
        loadMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        gap = std::max(gap, sinceTick.elapsed()); // the stretch after the last tick
    }
    ticker.stop();
    if (model.list.GetRowCount() < 10000)
        state.SkipWithError("the load did not list every file");
    const double n = static_cast<double>(state.iterations());
    state.counters["rows"] = model.list.GetRowCount();
    state.counters["load_ms"] = loadMs / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["x_bare"] = loadMs / bareMs;
    state.counters["max_ui_gap_ms"] = static_cast<double>(gap);
}

// The Wizard open on the workspace's "<Workspace>" scope, its first load done.
struct LoadedWizard {
    Source source;
    wwhiz::WorkspaceIndex index{&source};
    wizard::CWizard model{&index, nullptr, {}};
    std::unique_ptr<wizard::ui::CWizardView> view;
    LoadedWizard() {
        source.solution = TheWorkspace().root;
        model.state.scopeIndex = 1;
        model.state.scopeText = "<Workspace>";
        view = std::make_unique<wizard::ui::CWizardView>(model);
        view->show();
        view->findChild<QPushButton*>(QStringLiteral("1031"))->click();
    }
};

void BM_ResortRows(benchmark::State& state) {
    LoadedWizard wizard;
    const int column = static_cast<int>(state.range(0));
    for (auto _ : state) {
        wizard.view->List().HeaderClicked(column, false); // each click turns the order round
        QApplication::processEvents();
    }
    state.counters["rows"] = wizard.model.list.GetRowCount();
}

// The parts of the load that run without the progress dialog's pumping.
void BM_WorkspaceScan(benchmark::State& state) {
    Source source;
    source.solution = TheWorkspace().root;
    wwhiz::WorkspaceIndex index(&source);
    for (auto _ : state)
        index.RefreshFileList();
}

void BM_ShowRows(benchmark::State& state) {
    LoadedWizard wizard;
    for (auto _ : state)
        wizard.view->List().ShowRows();
}

} // namespace

BENCHMARK(BM_WizardOpenEndToEnd)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(orvix::bench::Pairs::kMinimumPairs);
BENCHMARK(BM_WorkspaceScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGetFileStatusLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WizardLoad)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ResortRows)
    ->Unit(benchmark::kMillisecond)
    ->Arg(orvix::wizard::ColFile)
    ->Arg(orvix::wizard::ColTimestamp)
    ->Arg(orvix::wizard::ColNo)
    ->ArgName("column");

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string registry = TheWorkspace().root + "-registry.db";
    orvix::platform::Registry::SetDefaultPath(registry);
    orvix::platform::ui::EnsureApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
