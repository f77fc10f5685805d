#include "app/window_driver.h"

#include <algorithm>
#include <thread>

#include "app/game_app.h"
#include "app/key_bindings.h"
#include "game/game.h"
#include "platform/sdl/game_window.h"
#include "reels/reel.h"

namespace plum {

namespace {

bool reelsSpinning() {
    const Game* game = Game::theGame;
    return game && std::any_of(game->_reels[0].begin(), game->_reels[0].end(),
                               [](const Reel* r) { return r->isSpinning; });
}

}  // namespace

WindowDriver::WindowDriver(GameApp& app, sdl::GameWindow& window, Time time)
    : app_(app), window_(window), time_(time) {}

bool WindowDriver::step() {
    const Clock::time_point start = Clock::now();
    stepStart_ = start;
    times_.begin();
    Stage& stage = app_.stage();
    open_ = window_.handleEvents(stage, [this](Key key) {
        // The games service's screens lie over the game's.
        if (key == Key::Escape && app_.services().games.closeTopScreen()) return;
        pressKey(app_.game(), key);
    }) && open_;
    if (time_ == Time::Real)
        stage.runFrame(
            std::chrono::duration_cast<std::chrono::nanoseconds>(start - last_).count());
    last_ = start;
    window_.present(stage);
    times_.end(reelsSpinning());
    if (!shown_) {
        shown_ = true;
        app_.log().write("First frame shown with the " + window_.rendererName() + " renderer");
    }
    return open_;
}

bool WindowDriver::frame() {
    const bool open = step();
    const auto period =
        std::chrono::nanoseconds(Stage::kNsPerSecond / app_.stage().targetFrameRate());
    std::this_thread::sleep_until(stepStart_ + period);
    return open;
}

void WindowDriver::runFrames(long frames) {
    if (time_ == Time::ByRequest) {
        for (long i = 0; i < frames; ++i) app_.stage().runTargetFrame();
        window_.present(app_.stage());
        return;
    }
    const auto until = Clock::now() + std::chrono::nanoseconds(frames * Stage::kNsPerSecond /
                                                               app_.stage().targetFrameRate());
    while (open_ && Clock::now() < until) frame();
}

std::optional<std::string> WindowDriver::screenshot(const std::filesystem::path& file) {
    if (time_ == Time::ByRequest) window_.present(app_.stage());  // what the state is now
    return window_.screenshot(file);
}

}  // namespace plum
