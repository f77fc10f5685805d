#include "app/window_run.h"

#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/automation.h"
#include "app/automation_loop.h"
#include "app/game_app.h"
#include "app/headless_driver.h"
#include "app/key_bindings.h"
#include "app/line_reader.h"
#include "game/game.h"
#include "platform/sdl/frame_times.h"
#include "platform/sdl/game_window.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/window_place.h"
#include "runtime/log.h"

namespace plum {

namespace {

using Clock = std::chrono::steady_clock;

// Start-up frees more than the game keeps (decoded pictures, scaled copies, the stores'
// set-up); the allocator would hold those pages for good. Handing them back after the
// first frame lowers the memory at rest and costs a few milliseconds once.
void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Frames in real time: each covers the time since the last one, and they are paced to the
// stage's target frame rate.
class WindowDriver : public AutomationDriver {
public:
    WindowDriver(GameApp& app, sdl::GameWindow& window) : app_(app), window_(window) {}

    // One frame: input, the stage's frame, drawing. False once the window is closed.
    bool frame() {
        const Clock::time_point start = Clock::now();
        times_.begin();
        Stage& stage = app_.stage();
        open_ = window_.handleEvents(stage, [this](Key key) { pressKey(app_, key); }) && open_;
        stage.runFrame(std::chrono::duration_cast<std::chrono::nanoseconds>(start - last_).count());
        last_ = start;
        window_.present(stage);
        times_.end(app_.game().reelsMoving());
        if (!shown_) {
            shown_ = true;
            const sdl::WindowSize pixels = window_.outputSize();
            app_.log().write("First frame shown with the " + window_.rendererName() +
                             " renderer at " + std::to_string(pixels.width) + "x" +
                             std::to_string(pixels.height));
            returnFreedMemory();
            app_.services().http.allowLoading();
        }
        const auto period = std::chrono::nanoseconds(Stage::kNsPerSecond / stage.targetFrameRate());
        std::this_thread::sleep_until(start + period);
        return open_;
    }
    bool open() const { return open_; }

    // "run": the window keeps drawing while `frames` frames' worth of real time passes.
    void runFrames(long frames) override {
        const auto until = Clock::now() + std::chrono::nanoseconds(frames * Stage::kNsPerSecond /
                                                                   app_.stage().targetFrameRate());
        while (open_ && Clock::now() < until) frame();
    }
    std::optional<std::string> screenshot(const std::filesystem::path& file) override {
        return window_.screenshot(file);
    }
    bool idle() override { return frame(); }

private:
    GameApp& app_;
    sdl::GameWindow& window_;
    Clock::time_point last_ = Clock::now();
    bool open_ = true;
    bool shown_ = false;
    sdl::FrameTimes times_;
};

// The window's size and place from the last run; none when there is no file, and none with
// one log line when the file is not one of ours.
std::optional<sdl::WindowPlace> loadPlace(const std::filesystem::path& file, Log& log) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string why;
    if (auto place = sdl::parseWindowPlace(text.str(), why)) return place;
    log.write("Window place " + file.string() + " ignored: " + why);
    return std::nullopt;
}

// Keeps the window's size and place for the next run, when the run ends.
class PlaceKeeper {
public:
    PlaceKeeper(sdl::GameWindow& window, std::filesystem::path file, Log& log)
        : window_(window), file_(std::move(file)), log_(log) {}
    ~PlaceKeeper() {
        std::error_code error;
        std::filesystem::create_directories(file_.parent_path(), error);
        const std::filesystem::path temp = file_.string() + ".new";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out << sdl::formatWindowPlace(window_.place());
            if (!out.flush()) {
                log_.write("Window place not kept: cannot write " + temp.string());
                return;
            }
        }
        std::filesystem::rename(temp, file_, error);
        if (error) log_.write("Window place not kept: " + error.message());
    }

private:
    sdl::GameWindow& window_;
    std::filesystem::path file_;
    Log& log_;
};

int runFrames(GameApp& app, WindowDriver& driver, const Options& options) {
    for (long i = 0; i < *options.frames && driver.frame(); ++i) {
    }
    return finishFramesRun(app, driver, options);
}

}  // namespace

int runWindow(const Options& options) {
    if (options.automation && options.frames) {
        std::cerr << "plumparade: --automation and --frames do not go together\n";
        return 2;
    }
    if (auto error = sdl::GameWindow::startVideo()) {
        std::cerr << "plumparade: no display to open a window on (" << *error
                  << "); run it with --headless (and --automation or --frames N)\n";
        return 2;
    }
    sdl::MixerAudio audio;
    GameApp app(options, audio, /*followGameTime=*/false);
    audio.connect(app.assets(), app.log());

    // The window has the simulated screen's shape, as large as the desktop allows.
    const sdl::WindowSize screen{options.screen.width, options.screen.height};
    const auto desktop = sdl::GameWindow::desktopSize();
    const sdl::WindowSize size = desktop ? sdl::fitToDesktop(screen, *desktop) : screen;
    std::string error;
    auto window = sdl::GameWindow::open(Game::PROJECT_NAME, size, app.assets(), app.log(), error);
    if (!window) {
        std::cerr << "plumparade: " << error << '\n';
        return 2;
    }
    const std::filesystem::path placeFile = options.configDir / "window.json";
    if (const auto place = loadPlace(placeFile, app.log())) window->moveTo(*place);
    PlaceKeeper keeper(*window, placeFile, app.log());
    WindowDriver driver(app, *window);
    if (options.automation) {
        LineReader input(STDIN_FILENO, /*wait=*/false);
        return runAutomationSession(app, driver, input);
    }
    if (options.frames) return runFrames(app, driver, options);
    while (driver.frame()) {
    }
    return app.quit() ? 0 : 1;
}

}  // namespace plum
