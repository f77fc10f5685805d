#pragma once
// Game time for the headless program: frames run as fast as the machine allows, each
// exactly 1 / target frame rate of game time. Screenshots are drawn on demand by whoever
// can draw (the SDL backend's offscreen renderer, where the program is built with it).
#include <functional>

#include "app/automation.h"
#include "runtime/stage.h"

namespace plum {

class HeadlessDriver : public AutomationDriver {
  public:
    using Screenshooter = std::function<std::optional<std::string>(const std::filesystem::path&)>;

    explicit HeadlessDriver(Stage& stage, Screenshooter screenshooter = {})
        : stage_(stage), screenshooter_(std::move(screenshooter)) {}
    void runFrames(long frames) override {
        for (long i = 0; i < frames; ++i) stage_.runTargetFrame();
    }
    std::optional<std::string> screenshot(const std::filesystem::path& file) override {
        if (!screenshooter_)
            return "this build draws nothing: screenshots come with the SDL backend";
        return screenshooter_(file);
    }

  private:
    Stage& stage_;
    Screenshooter screenshooter_;
};

}  // namespace plum
