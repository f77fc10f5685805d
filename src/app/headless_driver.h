#pragma once
// Game time for the headless program: frames run as fast as the machine allows, each
// exactly 1 / target frame rate of game time. Screenshots are drawn on demand by whoever
// can draw (the SDL backend's offscreen renderer, where the program is built with it).
#include <functional>
#include <iostream>

#include "app/automation.h"
#include "app/game_app.h"
#include "app/options.h"
#include "app/screenshot_target.h"
#include "game/game.h"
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

// The end of a `--frames N` run, whichever way its frames ran: the store is written, the
// screenshot taken if asked for, and the controller's state printed. Returns the exit code
// (1 when the store could not be written on quit).
inline int finishFramesRun(GameApp& app, AutomationDriver& driver, const Options& options) {
    const bool saved = app.quit();
    if (!options.screenshot.empty()) {
        auto error = screenshotRefusal(options.screenshot.string(), options);
        if (!error) error = driver.screenshot(options.screenshot);
        if (error) {
            std::cerr << "plumparade: " << *error << '\n';
            return 1;
        }
    }
    std::cout << app.game().stateJson() << '\n';
    return saved ? 0 : 1;
}

}  // namespace plum
