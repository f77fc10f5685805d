// Speed of the pay-table tool. Goals: the simulator plays at least 10 million spins per
// second per core, and the exact analysis takes under 100 ms. Besides the simulator the
// benchmark times a bare loop that makes the very same random draws, and prints how many
// times longer the simulation takes than its draws alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <thread>

#include "game/rules/exact_analysis.h"
#include "par/career_simulation.h"
#include "par/stop_results.h"
#include "recorded_draws.h"

namespace {

using namespace plum::par;

// The tool's default career: 300 credits, bet 3, up to 1000 spins.
constexpr std::uint32_t kSeed = 1;
constexpr std::uint64_t kPlayers = 200;
constexpr std::int64_t kSpins = 1000;
constexpr int kBet = 3;
constexpr std::int64_t kCredit = 300;

SimulationSettings settings(std::uint64_t players, unsigned threads) {
    SimulationSettings s;
    s.players = players;
    s.spins = kSpins;
    s.bet = kBet;
    s.credit = kCredit;
    s.seed = kSeed;
    s.threads = threads;
    return s;
}

template <class Evaluation>
std::uint64_t playCareers(const Evaluation& evaluate) {
    const SimulationSettings s = settings(kPlayers, 1);
    std::uint64_t spins = 0;
    for (std::uint64_t p = 0; p < kPlayers; ++p)
        spins += static_cast<std::uint64_t>(playPlayer(s, evaluate, p).spins);
    return spins;
}

template <class Evaluation>
void careersOnOneCore(benchmark::State& state, const Evaluation& evaluate) {
    std::uint64_t spins = 0;
    for (auto _ : state) {
        spins += playCareers(evaluate);
        benchmark::ClobberMemory();
    }
    state.counters["spins_per_s"] =
        benchmark::Counter(static_cast<double>(spins), benchmark::Counter::kIsRate);
}

// The simulator as plumparade-par runs it, on one core.
void BM_SimulatorSpins(benchmark::State& state) {
    careersOnOneCore(state, StopResults(kBet));
}
BENCHMARK(BM_SimulatorSpins)->Unit(benchmark::kMillisecond);

// The same careers evaluating every window afresh, as the game does.
void BM_SimulatorSpinsEvaluatingWindows(benchmark::State& state) {
    careersOnOneCore(state, WindowEvaluation(kBet));
}
BENCHMARK(BM_SimulatorSpinsEvaluatingWindows)->Unit(benchmark::kMillisecond);

// The random draws of the same careers and nothing else.
void BM_BareDraws(benchmark::State& state) {
    static const RecordedDraws recorded(kSeed, kPlayers, kSpins, kBet, kCredit);
    for (auto _ : state) benchmark::DoNotOptimize(recorded.replay());
    state.counters["spins_per_s"] = benchmark::Counter(
        static_cast<double>(recorded.spins() * state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws_per_spin"] =
        static_cast<double>(recorded.draws()) / static_cast<double>(recorded.spins());
}
BENCHMARK(BM_BareDraws)->Unit(benchmark::kMillisecond);

// CPU time of the whole process (all its threads) so far, seconds.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The whole simulation over threads, 500 players (about 30 ms of work) for each thread, so
// that starting the threads stays a small part at every count; spins_per_s_per_thread
// stays flat if it scales. On a loaded machine the threads wait for cores, which lowers
// that wall-clock rate but not spins_per_cpu_s, the spins per second of CPU the threads
// were given: a shared line or counter between threads lowers both.
void BM_SimulateCareers(benchmark::State& state) {
    const auto threads = static_cast<unsigned>(state.range(0));
    const SimulationSettings s = settings(500 * threads, threads);
    std::uint64_t spins = 0;
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) spins += simulateCareers(s).spins();
    const double cpu = processCpuSeconds() - cpuBefore;
    const auto total = static_cast<double>(spins);
    state.counters["spins_per_s"] = benchmark::Counter(total, benchmark::Counter::kIsRate);
    state.counters["spins_per_s_per_thread"] =
        benchmark::Counter(total / s.threads, benchmark::Counter::kIsRate);
    state.counters["spins_per_cpu_s"] = cpu > 0 ? total / cpu : 0;
}
BENCHMARK(BM_SimulateCareers)
    ->Apply([](benchmark::internal::Benchmark* b) {
        const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        for (int t = 1; t < cores; t *= 2) b->Arg(t);
        b->Arg(cores);
    })
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_ExactAnalysis(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(analyseMachine());
}
BENCHMARK(BM_ExactAnalysis)->Unit(benchmark::kMillisecond);

// Console output plus the time per iteration of each benchmark, for the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median stands for the benchmark.
        for (const Run& r : runs)
            if (!r.error_occurred &&
                (r.run_type == Run::RT_Iteration || r.aggregate_name == "median"))
                seconds_[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatio(const char* simulator, const char* bare) const {
        const auto s = seconds_.find(simulator);
        const auto b = seconds_.find(bare);
        if (s == seconds_.end() || b == seconds_.end()) return;
        std::printf("%s / %s: %.2f (time of the same careers' draws alone = 1)\n", simulator, bare,
                    s->second / b->second);
    }

private:
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_SimulatorSpins", "BM_BareDraws");
    reporter.printRatio("BM_SimulatorSpinsEvaluatingWindows", "BM_BareDraws");
    benchmark::Shutdown();
    return 0;
}
