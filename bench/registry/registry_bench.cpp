// The registry's cost at the settings' scale: loading and saving all settings, single writes
// (each its own transaction), and REGEDIT4 export.
#include "platform/registry/registry.h"
#include "settings/settings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using orvix::platform::Hive;
using orvix::platform::Registry;

// A registry file in a fresh folder under $TMPDIR, removed afterwards.
class BenchFile {
public:
    BenchFile() {
        // An empty TMPDIR counts as unset, so both cases fall back to /tmp.
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/orvix-bench-XXXXXX";
        // mkdtemp overwrites the six X's in the string's own buffer, so pattern holds the real
        // folder name afterwards.
        if (::mkdtemp(pattern.data()) != nullptr)
            folder_ = pattern;
    }
    ~BenchFile() {
        // The empty suffix is the database itself, the others its SQLite side files; rmdir removes
        // only an empty folder, so these go first.
        for (const char* suffix : {"", "-wal", "-shm"})
            ::unlink((path() + suffix).c_str());
        ::rmdir(folder_.c_str());
    }
    std::string path() const { return folder_ + "/registry.db"; }

private:
    std::string folder_;
};

void BM_SaveSettings(benchmark::State& state) {
    // Declared before the registry and so destroyed after it: the files are unlinked only once the
    // Registry object is gone.
    BenchFile file;
    Registry reg(file.path());
    for (auto _ : state)
        benchmark::DoNotOptimize(orvix::settings::SaveSettings(reg));
    state.SetItemsProcessed(state.iterations() * 65);
}
BENCHMARK(BM_SaveSettings);

void BM_LoadSettings(benchmark::State& state) {
    BenchFile file;
    Registry reg(file.path());
    // Saved once outside the timed loop, so that each load reads stored settings from the new
    // file.
    static_cast<void>(orvix::settings::SaveSettings(reg));
    for (auto _ : state)
        orvix::settings::LoadSettings(reg);
    state.SetItemsProcessed(state.iterations() * 65);
}
BENCHMARK(BM_LoadSettings);

void BM_SingleWrite(benchmark::State& state) {
    BenchFile file;
    Registry reg(file.path());
    std::uint32_t n = 0;
    // The counter is raised before each write (1, 2, 3), so no write repeats the value stored just
    // before it.
    for (auto _ : state)
        benchmark::DoNotOptimize(reg.SetDword(Hive::CurrentUser, "Software\\Bench", "v", ++n));
}
BENCHMARK(BM_SingleWrite);

void BM_ExportSettingsKey(benchmark::State& state) {
    BenchFile file;
    Registry reg(file.path());
    static_cast<void>(orvix::settings::SaveSettings(reg));
    // ExportText takes the hive's name as part of the key, where SetDword takes a Hive value.
    const std::string key = "HKEY_CURRENT_USER\\" + orvix::settings::SettingsKey();
    for (auto _ : state)
        benchmark::DoNotOptimize(reg.ExportText(key));
}
BENCHMARK(BM_ExportSettingsKey);

} // namespace

BENCHMARK_MAIN();
