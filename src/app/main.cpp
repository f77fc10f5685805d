// plumparade: reads the command line, picks the backend, runs the game.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/automation_loop.h"
#include "app/folder_lock.h"
#include "app/game_app.h"
#include "app/headless_driver.h"
#include "app/line_reader.h"
#include "app/notification_listing.h"
#include "app/options.h"
#ifndef __EMSCRIPTEN__
#include "app/quit_signals.h"
#include "platform/http/web_client_process.h"
#endif
#include "platform/headless/recording_audio.h"
#include "runtime/sqlite_memory.h"
#ifdef PLUM_WITH_SDL
#include "platform/sdl/offscreen.h"
#ifdef __EMSCRIPTEN__
#include "app/web_run.h"
#else
#include "app/window_run.h"
#endif
#endif

namespace {

std::optional<std::string> readEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

// On Linux the /proc/self/exe link names the running binary however it was started. Only if it
// cannot be read is argv0 used, made absolute against the current folder.
std::filesystem::path executableDir(const char* argv0) {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0);
    return exe.parent_path();
}

// Where the assets and default settings are: next to the program in a build, or in
// share/plumparade beside the bin/ folder of an installed program.
std::filesystem::path dataRoot(const std::filesystem::path& exeDir) {
    std::error_code ec;
    if (std::filesystem::is_directory(exeDir / "assets", ec)) return exeDir;
    const auto installed = exeDir.parent_path() / "share" / "plumparade";
    if (std::filesystem::is_directory(installed / "assets", ec)) return installed;
    return exeDir;
}

int runHeadless(const plum::Options& options) {
#ifndef __EMSCRIPTEN__
    // Under automation the quit signals end the session in order; made before any thread.
    std::optional<plum::QuitSignals> signals;
    if (options.automation) signals.emplace();
#endif
    const plum::Host host = plum::headlessHost();
    plum::RecordingAudio audio;
    std::unique_ptr<plum::GameApp> started;
    try {
        started = std::make_unique<plum::GameApp>(options, audio, /*followGameTime=*/true,
                                                  nullptr, host);
    } catch (const plum::FolderInUse& e) {
        host.startFailed(e.what());
        return plum::kExitFolderInUse;
    } catch (const plum::StartupError& e) {
        host.startFailed(e.what());
        return 2;
    }
    plum::GameApp& app = *started;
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
    if (options.automation) {
        plum::LineReader input(STDIN_FILENO, /*wait=*/true);
#ifndef __EMSCRIPTEN__
        return plum::runAutomationSession(app, driver, input, &*signals);
#else
        return plum::runAutomationSession(app, driver, input);
#endif
    }
    driver.runFrames(*options.frames);
    return plum::finishFramesRun(app, driver, options);
}

}  // namespace

int main(int argc, char** argv) {
#ifndef __EMSCRIPTEN__
    // The web client's process is this program started again; it sets nothing else up.
    plum::runWebClientProcessIfAsked(argc, argv);
#endif
    // A write past the file size limit then fails with an error the store handles (the
    // writes stay pending) instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    plum::useSmallSqliteCaches();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = plum::parseOptions(args, dataRoot(executableDir(argv[0])), readEnv);
    if (!parsed.options) {
        std::cerr << "plumparade: " << parsed.error << "\n\n" << plum::usageText();
        return 2;
    }
    const plum::Options& options = *parsed.options;
    if (options.help) {
        std::cout << plum::usageText();
        return 0;
    }
    if (options.version) {
        std::cout << plum::versionLine() << '\n';
        return 0;
    }
    if (options.listNotifications) return plum::listNotifications(options, std::cout, std::cerr);
    // Each run reports a failed start through its host.
    if (options.headless) return runHeadless(options);
#if defined(PLUM_WITH_SDL) && defined(__EMSCRIPTEN__)
    return plum::runPage(options);
#elif defined(PLUM_WITH_SDL)
    return plum::runWindow(options);
#else
    std::cerr << "plumparade: this build has no window; run it with --headless "
                 "(and --automation or --frames N)\n";
    return 2;
#endif
}
