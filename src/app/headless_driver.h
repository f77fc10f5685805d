#pragma once
// Game time for the headless program: frames run as fast as the machine allows, each
// exactly 1 / target frame rate of game time.
#include "app/automation.h"
#include "runtime/stage.h"

namespace plum {

class HeadlessDriver : public AutomationDriver {
public:
    explicit HeadlessDriver(Stage& stage) : stage_(stage) {}
    void runFrames(long frames) override {
        for (long i = 0; i < frames; ++i) stage_.runTargetFrame();
    }
    std::optional<std::string> screenshot(const std::filesystem::path&) override {
        return "this build draws nothing: screenshots come with the SDL backend";
    }

private:
    Stage& stage_;
};

}  // namespace plum
