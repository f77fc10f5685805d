// The per-access cost of the encrypted store once its keys are derived (goal: under 20 us a
// read and a write), the commit of one spin's end of writes, and the pay evaluation.
// The preferences file lives in a fresh folder under the system's temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "game/encrypted_prefs.h"
#include "game/rules/machine.h"
#include "game/saved_values.h"
#include "runtime/preferences.h"

namespace {

const plum::StoreSecrets kSecrets{"benchmark0secret0passphrase0aaaa",
                                  "benchmark0secret0passphrase0bbbb",
                                  {1, 2, 3, 4, 5, 6, 7, 8}};

// A store on a fresh file, removed when the benchmark ends.
class BenchStore {
public:
    BenchStore()
        : folder_(makeFolder()),
          prefs_(plum::Preferences::open(folder_ / "prefs.sqlite", log_)),
          store_(*prefs_, kSecrets) {}
    ~BenchStore() {
        prefs_.reset();
        std::filesystem::remove_all(folder_);
    }

    plum::Preferences& prefs() { return *prefs_; }
    plum::EncryptedPrefs& store() { return store_; }

private:
    static std::filesystem::path makeFolder() {
        std::string pattern = std::filesystem::temp_directory_path() / "plum-bench-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        return pattern;
    }

    std::filesystem::path folder_;
    plum::Log log_{false};
    std::unique_ptr<plum::Preferences> prefs_;
    plum::EncryptedPrefs store_;
};

// A committed entry, read back from the file (nothing pending).
void EncryptedRead(benchmark::State& state) {
    BenchStore bench;
    bench.store().SetInt("Credit", 12345);
    bench.prefs().commit();
    for (auto _ : state) benchmark::DoNotOptimize(bench.store().GetInt("Credit", 0));
}
BENCHMARK(EncryptedRead);

void EncryptedWrite(benchmark::State& state) {
    BenchStore bench;
    int credit = 0;
    for (auto _ : state) bench.store().SetInt("Credit", ++credit);
}
BENCHMARK(EncryptedWrite);

// The nine writes of one spin's end, made untimed, then their commit.
void FrameCommit(benchmark::State& state) {
    BenchStore bench;
    plum::EncryptedPrefs& store = bench.store();
    int spin = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++spin;
        store.SetInt("SpinCount", spin);
        store.SetInt("Credit", 300 + spin);
        store.SetInt("Bet", 3);
        store.SetInt("WinAll", 10 * spin);
        store.SetString("Reel1", plum::formatReelEntry({spin % 26, (spin + 7) % 26, 3}));
        store.SetString("hourly", "6/1/2026 12:10:00 PM");
        store.SetString("daily", "6/1/2026 1:00:00 PM");
        store.SetString("ad", "6/1/2026 12:00:00 PM");
        store.SetString("isReview1.3.3", plum::formatBool(false));
        state.ResumeTiming();
        if (!bench.prefs().commit()) state.SkipWithError("commit failed");
    }
}
BENCHMARK(FrameCommit);

void EvaluateLine(benchmark::State& state) {
    using namespace plum::rules;
    const std::array<Window, 4> windows{
        fillWindow(kStrips, {0, 0, 0}), fillWindow(kStrips, {3, 7, 12}),
        fillWindow(kStrips, {11, 19, 4}), fillWindow(kStrips, {25, 1, 17})};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluateLine(windows[i++ % windows.size()], 3));
    }
}
BENCHMARK(EvaluateLine);

}  // namespace

BENCHMARK_MAIN();
