#include "app/window_run.h"

#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/automation.h"
#include "app/automation_loop.h"
#include "app/folder_lock.h"
#include "app/game_app.h"
#include "app/headless_driver.h"
#include "app/line_reader.h"
#include "app/quit_signals.h"
#include "app/window_driver.h"
#include "game/project.h"
#include "platform/sdl/game_window.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/window_place.h"
#include "platform/system/desktop_opener.h"
#include "runtime/background_work.h"
#include "runtime/host.h"
#include "runtime/log.h"
#include "runtime/regular_file.h"

namespace plum {

namespace {

// Far more than the few numbers of a window place; a larger file is not one of ours.
constexpr std::size_t kLargestPlaceFile = 4096;

// The window's size and place from the last run; none when there is no file, and none with
// one log line when the file is not one of ours.
std::optional<sdl::WindowPlace> loadPlace(const std::filesystem::path& file, Log& log) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return std::nullopt;
    // Only a regular file: opening a FIFO there would hold the start until a writer came.
    const ReadFile read = readRegularFile(file, kLargestPlaceFile);
    std::string why = "the file " + read.error;
    if (read.bytes) {
        if (auto place = sdl::parseWindowPlace(*read.bytes, why)) return place;
    }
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
        if (const auto failed = writeRegularFile(temp, sdl::formatWindowPlace(window_.place()))) {
            log_.write("Window place not kept: " + temp.string() + " " + *failed);
            return;
        }
        std::filesystem::rename(temp, file_, error);
        if (error) log_.write("Window place not kept: " + error.message());
    }

private:
    sdl::GameWindow& window_;
    std::filesystem::path file_;
    Log& log_;
};

// The desktop window: threads, the web client's process once the first frame is shown, addresses in
// the desktop's opener, files durable once written, a failed start told on standard error.
Host windowHost() {
    Host host;
    host.threads = BackgroundWork::kHasThreads;
    host.moduleAfterFirstFrame = true;
    host.openUrl = [](const std::string& url) { openWithDesktop(url); };
    host.startFailed = tellStartFailureOnStandardError;
    return host;
}

int runFrames(GameApp& app, WindowDriver& driver, const Options& options) {
    // The count is tested first, so 0 draws nothing; a closed window ends the loop early. The
    // caller must have checked that options.frames is set.
    for (long i = 0; i < *options.frames && driver.frame(); ++i) {
    }
    return finishFramesRun(app, driver, options);
}

}  // namespace

namespace {

// The run itself. On return everything a quit must save is saved: the store committed, the
// window's place kept, and (as the objects here go, in that order) the window closed and
// the stores closed after the one picture job under way, if any.
std::unique_ptr<GameApp> makeGame(const Options& options, AudioOutput& audio, const Host& host,
                                  std::unique_ptr<FolderLock> dataFolder) {
    return std::make_unique<GameApp>(options, audio, /*followGameTime=*/false, nullptr, host,
                                     std::move(dataFolder));
}

// Whether the environment names a display to open: only then is the game made beside the
// display's opening, so that a run that finds none has touched nothing in the data folder.
bool displayNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

// The game is the one `making` makes on its thread, else made here on `dataFolder`.
int playInWindow(const Options& options, sdl::MixerAudio& audio, QuitSignals& signals,
                 Host& host, std::future<std::unique_ptr<GameApp>> making,
                 std::unique_ptr<FolderLock> dataFolder) {
    std::unique_ptr<GameApp> started;
    try {
        started = making.valid() ? making.get()
                                 : makeGame(options, audio, host, std::move(dataFolder));
    } catch (const StartupError& e) {
        host.startFailed(e.what());
        return 2;
    }
    GameApp& app = *started;
    // The device opens once the game is made, still on a thread of its own.
    audio.open();
    audio.connect(app.assets(), app.log());

    // The window has the simulated screen's shape, as large as the desktop allows.
    const sdl::WindowSize screen{options.screen.width, options.screen.height};
    const auto desktop = sdl::GameWindow::desktopSize();
    const sdl::WindowSize size = desktop ? sdl::fitToDesktop(screen, *desktop) : screen;
    std::string error;
    const sdl::DrawWith drawWith = options.renderer == RendererChoice::Software ? sdl::DrawWith::Software
                                   : options.renderer == RendererChoice::Gpu  ? sdl::DrawWith::Gpu
                                                                              : sdl::DrawWith::Auto;
    auto window =
        sdl::GameWindow::open(PROJECT_NAME, size, app.assets(), app.log(), error, drawWith);
    if (!window) {
        host.startFailed(error);
        return 2;
    }
    // The settings screen's fullscreen switch is the window's.
    app.setFullscreenControl([w = window.get()] { return w->fullscreen(); },
                             [w = window.get()](bool on) { w->setFullscreen(on); });
    const std::filesystem::path placeFile = options.configDir / "window.json";
    if (const auto place = loadPlace(placeFile, app.log())) window->moveTo(*place);
    PlaceKeeper keeper(*window, placeFile, app.log());
    WindowDriver driver(app, *window);
    driver.watch(signals);
    if (options.automation) {
        LineReader input(STDIN_FILENO, /*wait=*/false);
        return runAutomationSession(app, driver, input);
    }
    if (options.frames) return runFrames(app, driver, options);
    while (driver.frame()) {
    }
    return app.quit() ? 0 : 1;
}

// Ends the process with `code` once the run has saved what it must: the sound device, its
// opening thread and the video subsystem are left to the process's end rather than waited
// for (closing them took longer than the rest of the quit). The sanitizer build goes the
// whole way down instead, so that its leak check sees everything let go.
#if defined(__SANITIZE_ADDRESS__)
#define PLUM_WHOLE_TEARDOWN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLUM_WHOLE_TEARDOWN 1
#endif
#endif
int endNow(int code) {
#if PLUM_WHOLE_TEARDOWN
    return code;
#else
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    _exit(code);
#endif
}

}  // namespace

int runWindow(const Options& options) {
    Host host = windowHost();
    if (options.automation && options.frames) {
        host.startFailed("--automation and --frames do not go together");
        return 2;
    }
    // Before any thread starts (the video, the sound, the pictures): each inherits it.
    QuitSignals signals;
#if defined(__GLIBC__)
    // One allocator arena for every thread: the threads of the start (the game's making,
    // the picture decoders) would each leave an arena of their own behind whose freed
    // pages stay with the process; after the start the game's threads allocate little.
    mallopt(M_ARENA_MAX, 1);
#endif
    // The data folder is held before the sound thread or any other starts: the desktop's
    // message is shown by a process SDL forks, which must not inherit another thread's locks.
    std::unique_ptr<FolderLock> dataFolder;
    auto holdDataFolder = [&]() -> std::optional<int> {
        try {
            dataFolder = GameApp::holdDataFolder(options);
        } catch (const FolderInUse& e) {
            // A player's start: said on the desktop as well as on the terminal. Automation
            // and frame runs have someone reading their output instead.
            if (!options.automation && !options.frames) {
                std::string text = e.what();
                text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
                sdl::GameWindow::showMessage(PROJECT_NAME, text + ".");
            }
            host.startFailed(e.what());
            return kExitFolderInUse;
        } catch (const StartupError& e) {
            host.startFailed(e.what());
            return 2;
        }
        return std::nullopt;
    };
    // Opening the display waits on the display server for a while; the game (its settings,
    // assets, stores and first layout) is made on a thread of its own meanwhile, when the
    // environment names a display (else the display is looked for first, so that a run that
    // finds none touches nothing in the data folder). The game does not touch SDL's video or
    // the audio device, and is used only once the thread is done.
    const bool beside = displayNamed();
    if (beside) {
        if (const auto failed = holdDataFolder()) return *failed;
    }
    // The device opens once the game is made: it is the game's until then.
    sdl::MixerAudio audio(sdl::MixerAudio::Opening::Later);
    std::future<std::unique_ptr<GameApp>> making;
    if (beside)
        making = std::async(std::launch::async,
                            [&options, &audio, &host, folder = std::move(dataFolder)]() mutable {
                                return makeGame(options, audio, host, std::move(folder));
                            });
    if (auto error = sdl::GameWindow::startVideo()) {
        if (making.valid()) {
            try {
                making.get();
            } catch (const std::exception&) {
                // The missing display is what the player is told of.
            }
        }
        host.startFailed("no display to open a window on (" + *error +
                         "); run it with --headless (and --automation or --frames N)");
        return 2;
    }
    if (!beside) {
        if (const auto failed = holdDataFolder()) return *failed;
    }
    return endNow(playInWindow(options, audio, signals, host, std::move(making),
                               std::move(dataFolder)));
}

}  // namespace plum
