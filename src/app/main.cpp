// plumparade: reads the command line, picks the backend, runs the game.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/automation.h"
#include "app/game_app.h"
#include "app/headless_driver.h"
#include "app/options.h"
#include "game/game.h"
#include "platform/headless/recording_audio.h"
#ifdef PLUM_WITH_SDL
#include "app/window_run.h"
#include "platform/sdl/offscreen.h"
#endif

namespace {

std::optional<std::string> readEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

std::filesystem::path executableDir(const char* argv0) {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0);
    return exe.parent_path();
}

// Answers requests from stdin until it ends or a "quit" comes.
int runAutomation(plum::GameApp& app, plum::AutomationDriver& driver) {
    plum::Automation automation(app, driver);
    std::string line;
    bool quit = false;
    while (!quit && std::getline(std::cin, line)) {
        if (line.empty()) continue;
        std::cout << automation.handle(line, quit) << '\n' << std::flush;
    }
    if (!quit) return app.quit() ? 0 : 1;
    return app.unsaved().empty() ? 0 : 1;
}

int runHeadless(const plum::Options& options) {
    plum::RecordingAudio audio;
    plum::GameApp app(options, audio, /*followGameTime=*/true);
    audio.setTimeSource([&app] { return app.stage().timeNs(); });
#ifdef PLUM_WITH_SDL
    // Drawn only when a screenshot is asked for, at the simulated screen's size.
    std::unique_ptr<plum::sdl::Offscreen> offscreen;
    plum::HeadlessDriver driver(app.stage(), [&](const std::filesystem::path& file) {
        if (!offscreen)
            offscreen =
                std::make_unique<plum::sdl::Offscreen>(app.stage(), app.assets(), app.log());
        return offscreen->screenshot(file);
    });
#else
    plum::HeadlessDriver driver(app.stage());
#endif
    if (options.automation) return runAutomation(app, driver);
    driver.runFrames(*options.frames);
    return plum::finishFramesRun(app, driver, options);
}

}  // namespace

int main(int argc, char** argv) {
    // A write past the file size limit then fails with an error the store handles (the
    // writes stay pending) instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = plum::parseOptions(args, executableDir(argv[0]), readEnv);
    if (!parsed.options) {
        std::cerr << "plumparade: " << parsed.error << "\n\n" << plum::usageText();
        return 2;
    }
    const plum::Options& options = *parsed.options;
    if (options.help) {
        std::cout << plum::usageText();
        return 0;
    }
    try {
        if (options.headless) return runHeadless(options);
#ifdef PLUM_WITH_SDL
        return plum::runWindow(options);
#else
        std::cerr << "plumparade: this build has no window; run it with --headless "
                     "(and --automation or --frames N)\n";
        return 2;
#endif
    } catch (const plum::StartupError& e) {
        std::cerr << "plumparade: " << e.what() << '\n';
        return 2;
    }
}
