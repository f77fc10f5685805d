// Costs of the game's hot paths: GetWin through the controller, one fixed step with the
// three reels spinning, and one whole headless spin from the tap to rest.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "reels/reel.h"
#include "support/game_fixture.h"

namespace plum {
namespace {

// Times three paths of one headless game, each benchmark building its own fixture with seed 42
// before its loop, so set-up stays out of the timings. The first two drive game objects directly,
// while the last taps the spin button and runs the fixture until idle.
struct BenchGame {
    BenchGame() {
        // The final 0 keeps a value already in the environment, and the variable is set before the
        // fixture is built.
        setenv("PLUM_SOURCE_DIR", PLUM_SOURCE_DIR, 0);
        fixture = std::make_unique<test::GameFixture>(42);
    }
    std::unique_ptr<test::GameFixture> fixture;
};

void BM_GetWin(benchmark::State& state) {
    BenchGame b;
    Game& g = b.fixture->game();
    std::array<Slot<std::vector<int>>, 3> window{
        std::vector<int>{0, 1, 0}, std::vector<int>{0, 2, 0}, std::vector<int>{0, 2, 0}};
    std::vector<Slot<std::vector<int>>> rows(1);
    std::vector<int> types(1);
    // The win it adds to saturates, which costs the same as any other sum.
    for (auto _ : state) benchmark::DoNotOptimize(g.spin().GetWin(window, rows, types, 1, 3));
}
BENCHMARK(BM_GetWin);

void BM_FixedStepThreeReelsSpinning(benchmark::State& state) {
    BenchGame b;
    Game& g = b.fixture->game();
    std::vector<Reel*> reels{g.reelAt(0), g.reelAt(1), g.reelAt(2)};
    for (Reel* r : reels) {
        r->isSpinning = true;
        r->speed = Reel::FULL_SPEED;
        r->_stop = -1;
    }
    for (auto _ : state)
        for (Reel* r : reels) r->onFixedStep(0.005f);
}
BENCHMARK(BM_FixedStepThreeReelsSpinning);

void BM_WholeSpinTapToRest(benchmark::State& state) {
    BenchGame b;
    test::GameFixture& f = *b.fixture;
    for (auto _ : state) {
        if (f.game().credit < 3) {
            state.PauseTiming();
            f.game().spin().addCredits(100000);
            state.ResumeTiming();
        }
        f.tapSprite("Images/bt_spin");
        f.runUntilIdle(60);
    }
}
BENCHMARK(BM_WholeSpinTapToRest)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plum

BENCHMARK_MAIN();
