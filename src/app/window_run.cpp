#include "app/window_run.h"

#include <unistd.h>

#include <iostream>
#include <string>

#include "app/automation.h"
#include "app/automation_loop.h"
#include "app/game_app.h"
#include "app/headless_driver.h"
#include "app/line_reader.h"
#include "app/window_driver.h"
#include "game/game.h"
#include "platform/sdl/game_window.h"
#include "platform/sdl/mixer_audio.h"

namespace plum {

namespace {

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
