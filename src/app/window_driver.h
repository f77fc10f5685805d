#pragma once
// Frames in a desktop window or a browser page. step() is one whole frame (input, the
// stage's frame, drawing); the desktop loop paces steps to the stage's target frame rate
// itself, the browser calls one per animation frame. In real time each frame covers the
// time since the last one; with game time by request (the page under automation) a step
// only takes input and draws, and game time moves by whole target frames when "run" asks,
// exactly as headless.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "app/automation.h"
#include "platform/sdl/frame_times.h"

namespace plum {

class GameApp;
class QuitSignals;
namespace sdl {
class GameWindow;
}

class WindowDriver : public AutomationDriver {
public:
    using Clock = std::chrono::steady_clock;

    enum class Time { Real, ByRequest };

    WindowDriver(GameApp& app, sdl::GameWindow& window, Time time = Time::Real);

    // One frame: input, the stage's frame, drawing. False once the window is closed.
    bool step();
    // One frame, then the wait until the next one is due at the target frame rate.
    bool frame();
    bool open() const { return open_; }

    // "run": the window keeps drawing while `frames` frames' worth of real time passes; by
    // request, `frames` target frames of game time run at once and the result is drawn.
    void runFrames(long frames) override;
    std::optional<std::string> screenshot(const std::filesystem::path& file) override;
    bool idle() override { return frame(); }
    // From now on each frame looks for a quit signal, which closes the window as the
    // desktop's close button does.
    void watch(QuitSignals& signals) { signals_ = &signals; }

private:
    GameApp& app_;
    sdl::GameWindow& window_;
    Time time_;
    Clock::time_point last_ = Clock::now();
    Clock::time_point stepStart_ = last_;
    Clock::time_point lastTrim_ = last_;  // when freed memory was last handed back
    bool open_ = true;
    sdl::FrameTimes times_;
    QuitSignals* signals_ = nullptr;
    bool quitPosted_ = false;
};

}  // namespace plum
