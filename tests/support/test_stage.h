#pragma once
// A headless stage for tests: recording audio, a wall clock that follows game time, an
// in-memory log and the given asset manifest.
#include <nlohmann/json.hpp>

#include "game/rules/random.h"
#include "platform/headless/recording_audio.h"
#include "runtime/assets.h"
#include "runtime/log.h"
#include "runtime/stage.h"
#include "runtime/wall_clock.h"

namespace plum::test {

struct TestStage {
    explicit TestStage(const nlohmann::json& manifest = nlohmann::json::object(),
                       Screen screen = {}, Ticks utc = 639'000'000'000'000'000LL)
        : log(false),
          clock(utc, [this] { return stage ? stage->timeNs() : 0; }),
          assets(Assets::fromManifest(".", manifest)),
          random(1) {
        stage = std::make_unique<Stage>(StageServices{log, clock, audio, assets, random, screen});
        audio.setTimeSource([this] { return stage->timeNs(); });
    }

    ~TestStage() { stage.reset(); }  // before the services it uses

    // Runs frames at the target frame rate for about `seconds` of game time.
    void run(double seconds) {
        const auto frames = static_cast<long>(seconds * stage->targetFrameRate() + 0.5);
        for (long i = 0; i < frames; ++i) stage->runTargetFrame();
    }

    std::unique_ptr<Stage> stage;  // first, so the clock sees it empty until it exists
    Log log;
    WallClock clock;
    RecordingAudio audio;
    Assets assets;
    Random random;
};

}  // namespace plum::test
