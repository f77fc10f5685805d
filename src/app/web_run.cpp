#include "app/web_run.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <memory>
#include <string>

#include "app/automation.h"
#include "app/game_app.h"
#include "app/window_driver.h"
#include "game/game.h"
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
};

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
    page.driver->step();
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

    // The page's style sizes the canvas to the browser window; this size is only the first.
    const sdl::WindowSize size{options.screen.width / 2, options.screen.height / 2};
    std::string error;
    page->window = sdl::GameWindow::open(Game::PROJECT_NAME, size, app.assets(), app.log(), error);
    if (!page->window) {
        page->host.startFailed("it cannot draw in this page: " + error);
        return 2;
    }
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
