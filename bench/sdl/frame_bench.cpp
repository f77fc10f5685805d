// CPU time of one frame while the reels spin, at 1080 x 1920 on SDL's software renderer:
// the stage's frame (input-free) and drawing it. Reported as the median and the 99th
// percentile of the frames, with the frame cache on (the program's way) and, for
// comparison, with every frame composed whole.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/sdl/offscreen.h"
#include "reels/reel.h"
#include "support/game_fixture.h"

namespace plum {
namespace {

double threadCpuMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

bool reelsSpinning(const Game& g) {
    for (int i = 0; i < 3; ++i)
        if (g.reelAt(i)->isSpinning) return true;
    return false;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

void BM_FrameWhileReelsSpin(benchmark::State& state) {
    setenv("PLUM_SOURCE_DIR", PLUM_SOURCE_DIR, 0);
    test::GameFixture f(42, Screen{1080, 1920, 480});
    Game& g = f.game();
    sdl::Offscreen screen(f.stage(), f.app->assets(), f.app->log());
    screen.renderer().setReuseUnchanged(state.range(0) != 0);
    screen.draw();

    std::vector<double> frameMs;
    for (auto _ : state) {
        while (!reelsSpinning(g)) {
            // Between spins: start the next one; these frames are not counted.
            state.PauseTiming();
            if (!g.isSpinning) {
                if (g.credit < 1000) g.spin().addCredits(1000 - g.credit);
                g.StartSpin();
            }
            f.stage().runTargetFrame();
            screen.draw();
            state.ResumeTiming();
        }
        const double start = threadCpuMs();
        f.stage().runTargetFrame();
        screen.draw();
        frameMs.push_back(threadCpuMs() - start);
    }
    state.counters["median_ms"] = percentile(frameMs, 0.5);
    state.counters["p99_ms"] = percentile(frameMs, 0.99);
    state.counters["max_ms"] = percentile(frameMs, 1.0);
}
BENCHMARK(BM_FrameWhileReelsSpin)
    ->ArgName("reuse")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(3000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plum

BENCHMARK_MAIN();
