// The window's events as the stage's pause hook sees them through the host's events:
// minimising goes to the background and restoring comes back, each once; closing the window
// goes to the background first, unless it is there already. On SDL's dummy video driver, no
// display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/sdl/game_window.h"
#include "runtime/host.h"
#include "sdl/sdl_fixture.h"

namespace plum::sdl {
namespace {

struct PauseRecorder : Component {
    void onPause(bool paused) override { seen.push_back(paused); }
    std::vector<bool> seen;
};

class WindowEvents : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(GameWindow::startVideo(), std::nullopt);
        std::string error;
        window = GameWindow::open("test", {90, 160}, drawn.assets, drawn.log, error);
        if (!window) GTEST_SKIP() << "no window on the dummy driver: " << error;
        recorder = &drawn.root().addChild().add<PauseRecorder>();
        drawn.stage.startPending();
        handle();  // whatever opening the window queued
        recorder->seen.clear();
    }
    void TearDown() override {
        window.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_setenv("SDL_VIDEODRIVER", "", 1);
    }
    void push(Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        e.window.windowID = SDL_GetWindowID(window->window());
        SDL_PushEvent(&e);
    }
    void pushQuit() {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
    bool handle() { return window->handleEvents(drawn.stage, events, {}); }

    test::AssetFolder folder{{}};
    test::DrawnStage drawn{folder, 90, 160, 1136};
    Host host;
    HostEvents events{drawn.stage, host};
    std::unique_ptr<GameWindow> window;
    PauseRecorder* recorder = nullptr;
};

TEST_F(WindowEvents, TheWindowHasAMinimumSizeAndTheGamesIcon) {
    int w = 0, h = 0;
    SDL_GetWindowMinimumSize(window->window(), &w, &h);
    EXPECT_EQ(w, kMinWindowWidth);
    EXPECT_EQ(h, kMinWindowHeight);
    // The test's asset folder has no icon: the window opens all the same and says so.
    const auto lines = drawn.log.takeNew();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("No window icon: ", 0) == 0;
    }));
}

TEST_F(WindowEvents, MinimiseAndRestorePauseAndResumeOnceEach) {
    push(SDL_WINDOWEVENT_MINIMIZED);
    push(SDL_WINDOWEVENT_MINIMIZED);
    push(SDL_WINDOWEVENT_RESTORED);
    push(SDL_WINDOWEVENT_RESTORED);  // as after an un-maximise: no return from anywhere
    EXPECT_TRUE(handle());
    EXPECT_EQ(recorder->seen, (std::vector<bool>{true, false}));
}

TEST_F(WindowEvents, ClosingGoesToTheBackgroundFirst) {
    pushQuit();
    EXPECT_FALSE(handle());
    EXPECT_EQ(recorder->seen, std::vector<bool>{true});
}

TEST_F(WindowEvents, ClosingWhileMinimisedPausesNoMore) {
    push(SDL_WINDOWEVENT_MINIMIZED);
    pushQuit();
    EXPECT_FALSE(handle());
    EXPECT_EQ(recorder->seen, std::vector<bool>{true});
}

}  // namespace
}  // namespace plum::sdl
