#include "app/web_run.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <SDL.h>

#include <memory>
#include <string>

#include "app/automation.h"
#include "app/game_app.h"
#include "app/window_driver.h"
#include "game/project.h"
#include "platform/sdl/game_window.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/web/page_services.h"
#include "runtime/host.h"

namespace plum {

namespace {

// Everything one page of the game is made of. It lives as long as the page: the browser
// goes on calling frames after main() returned.
struct Page {
    Page();

    // Opened on the frame after the first one shown (the host's openSound): opening takes a
    // few tens of milliseconds on the page's only thread, and a browser lets sound start
    // only at the first press anyway.
    sdl::MixerAudio audio{sdl::MixerAudio::Opening::Later};
    Host host;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<sdl::GameWindow> window;
    std::unique_ptr<WindowDriver> driver;
    std::unique_ptr<Automation> automation;
    bool ended = false;  // "quit" or the page is being left: no more frames
    int stillFrames = 0;  // animation frames in a row that drew nothing
    double lastStep = 0;  // emscripten_get_now() of the last frame run
};

// A screen that has not changed for this many frames runs the game's frame only every
// kStillPeriod milliseconds (the clock, countdowns and waits move on) until something
// changes or an input arrives, which runs a frame at once.
constexpr int kStillAfter = 30;
constexpr double kStillPeriodMs = 250;
// The smallest touch target, in CSS pixels, of every button.
constexpr double kTouchTargetCss = 44;

// The browser page: no threads, the saved files copied to the browser's storage after each
// commit or other store's write, addresses in a new tab, the sound opened later, and a
// failed start told on the page.
Page::Page() {
    host.makeDurable = [] { web::makeDurable(); };
    host.openUrl = [](const std::string& url) { web::openInNewTab(url); };
    host.firstFrameShown = [] { web::firstFrameShown(); };
    host.openSound = [this] { audio.open(); };
    host.startFailed = [](const std::string& why) { web::startFailed(why); };
}

Page* thePage = nullptr;

void onFrame() {
    Page& page = *thePage;
    if (page.ended) return;
    const double now = emscripten_get_now();
    if (page.stillFrames >= kStillAfter && now - page.lastStep < kStillPeriodMs) {
        SDL_PumpEvents();
        if (SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0) return;
    }
    page.lastStep = now;
    page.driver->step();
    page.stillFrames = page.window->lastPresentDrew() ? 0 : page.stillFrames + 1;
}

// The tab going to the background is leaving the game, as on a phone: the stage pauses
// (the reminders are scheduled, the store committed and copied) and comes back when it
// shows again.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    Page& page = *thePage;
    if (page.ended) return EM_FALSE;  // after "quit" the game is over, whatever the tab does
    if (event->hidden != 0) {
        page.app->events().backgrounded();
    } else {
        page.app->events().foregrounded();
    }
    return EM_FALSE;
}

}  // namespace

int runPage(const Options& options) {
    auto* page = new Page();  // kept for the page's life
    thePage = page;
    if (auto error = sdl::GameWindow::startVideo()) {
        page->host.startFailed("it cannot draw in this page: " + *error);
        return 2;
    }
    const bool byRequest = options.automation;
    try {
        page->app = std::make_unique<GameApp>(options, page->audio,
                                              /*followGameTime=*/byRequest, nullptr, page->host);
    } catch (const StartupError& e) {
        page->host.startFailed(e.what());
        return 2;
    }
    GameApp& app = *page->app;
    page->audio.connect(app.assets(), app.log());
    // A touch screen as the main pointer (a phone or tablet): the help lists taps.
    app.setTouchPlay(EM_ASM_INT({ return matchMedia('(pointer: coarse)').matches ? 1 : 0; }) != 0);

    // The page's style sizes the canvas to the browser window; this size is only the first.
    const sdl::WindowSize size{options.screen.width / 2, options.screen.height / 2};
    std::string error;
    // Always WebGL: the page has no GPU device file to look for, and whether WebGL runs on
    // a GPU is the browser's business; SDL's software renderer would copy every frame's
    // pixels into the canvas on the CPU instead.
    page->window = sdl::GameWindow::open(PROJECT_NAME, size, app.assets(), app.log(), error,
                                         sdl::DrawWith::Gpu);
    if (!page->window) {
        page->host.startFailed("it cannot draw in this page: " + error);
        return 2;
    }
    page->window->setMinimumTarget(
        static_cast<float>(kTouchTargetCss * emscripten_get_device_pixel_ratio()));
    page->driver = std::make_unique<WindowDriver>(
        app, *page->window, byRequest ? WindowDriver::Time::ByRequest : WindowDriver::Time::Real);
    page->automation = std::make_unique<Automation>(app, *page->driver);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    emscripten_set_main_loop(onFrame, 0, 0);
    return 0;
}

}  // namespace plum

// The page's script calls these.
extern "C" {

// One automation request (a JSON line), one answer (a JSON line), as on the desktop's
// standard input and output. The answer stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* plum_automation(const char* line) {
    static std::string answer;
    plum::Page* page = plum::thePage;
    if (!page || !page->app) {
        answer = R"({"ok": false, "error": "the game has not started"})";
        return answer.c_str();
    }
    bool quit = false;
    answer = page->automation->handle(line, quit);
    if (quit && !page->ended) {
        page->ended = true;
        emscripten_cancel_main_loop();
        page->app->quit();
    }
    return answer.c_str();
}

// The page is being left (closed or reloaded): the stage pauses unless the tab's hiding
// paused it already, what is pending is committed and, when something was written, the copy
// to the browser's storage started; the browser may end the page before it finishes, and
// the last finished copy stands.
EMSCRIPTEN_KEEPALIVE void plum_leave() {
    plum::Page* page = plum::thePage;
    if (!page || !page->app || page->ended) return;
    page->ended = true;
    page->app->events().leaving();
    page->app->quit();
}
}
