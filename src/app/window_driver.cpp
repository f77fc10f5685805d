#include "app/window_driver.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <SDL.h>

#include <thread>

#include "app/game_app.h"
#include "app/key_bindings.h"
#ifndef __EMSCRIPTEN__
#include "app/quit_signals.h"
#endif
#include "platform/sdl/game_window.h"

namespace plum {

namespace {

// Start-up frees more than the game keeps (decoded pictures, scaled copies, the stores'
// set-up); the allocator would hold those pages for good. Handing them back after the
// first frame lowers the memory at rest and costs a few milliseconds once. Later, the
// screens a player opens and closes (popups, adverts, their labels) free memory between
// what stays, which the allocator keeps too: a long session's resident memory crept up by
// that. It is handed back again every kTrimEvery while the reels are at rest.
void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

constexpr std::chrono::seconds kTrimEvery{30};

}  // namespace

WindowDriver::WindowDriver(GameApp& app, sdl::GameWindow& window, Time time)
    : app_(app), window_(window), time_(time) {}

bool WindowDriver::step() {
    const Clock::time_point start = Clock::now();
    stepStart_ = start;
    times_.begin();
    Stage& stage = app_.stage();
#ifndef __EMSCRIPTEN__
    if (signals_ && !quitPosted_ && signals_->received()) {
        // Handled with the window's own events, exactly as the close button's quit.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        quitPosted_ = SDL_PushEvent(&quit) == 1;
    }
#endif
    open_ = window_.handleEvents(stage, app_.events(), [this](Key key) { pressKey(app_, key); }) &&
            open_;
    if (time_ == Time::Real)
        stage.runFrame(
            std::chrono::duration_cast<std::chrono::nanoseconds>(start - last_).count());
    last_ = start;
    window_.present(stage);
    times_.end(app_.reelsMoving());
    if (!app_.events().firstFrameShown()) {
        const sdl::WindowSize pixels = window_.outputSize();
        app_.log().write("First frame shown with the " + window_.rendererName() +
                         " renderer at " + std::to_string(pixels.width) + "x" +
                         std::to_string(pixels.height));
        returnFreedMemory();
        lastTrim_ = start;
    } else if (start - lastTrim_ >= kTrimEvery && !app_.reelsMoving()) {
        returnFreedMemory();
        lastTrim_ = start;
    }
    app_.events().frameShown();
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
