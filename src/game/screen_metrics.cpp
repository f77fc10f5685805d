// The design frame of every screen: portrait, the screen's aspect ratio, always holding a
// 640 x 1136 area, with a strip at the bottom reserved for the banner advert.
#include "game/game.h"
#include "runtime/stage.h"

namespace plum {

namespace {

// The banner's height in design units for a banner of `dp` density-independent pixels.
float bannerUnits(float designHeight, float dpi, float dp, int heightPx) {
    return designHeight * (dpi * dp / 160.0f) / static_cast<float>(heightPx);
}

}  // namespace

ScreenContext Game::screenContext() {
    return {{W_WIDTH, W_HEIGHT}, BANNER_HEIGHT, stage()->modals(),
            [this] { PlaySound(buttonSound, 1, 0); }};
}

void Game::computeScreenMetrics() {
    const Screen& screen = stage()->screen();
    S_WIDTH = static_cast<float>(screen.width);
    S_HEIGHT = static_cast<float>(screen.height);
    const float r = S_WIDTH / S_HEIGHT;
    if (r > 0.5633803f) {
        W_WIDTH = r * 1136;
        W_HEIGHT = 1136;
    } else {
        W_WIDTH = 640;
        W_HEIGHT = (S_HEIGHT / S_WIDTH) * 640;
    }
    stage()->setCameraHalfHeight(W_HEIGHT * 0.5f);

    // A density of 0 makes the height infinite in dp: the tall banner, of height 0.
    const float heightDp = static_cast<float>(160 * screen.height) / screen.dpi;
    const float dp = heightDp > 720 ? 90.0f : 50.0f;
    BANNER_HEIGHT = bannerUnits(W_HEIGHT, screen.dpi, dp, screen.height);
    if (BANNER_HEIGHT > (W_HEIGHT - 1136) * 0.5f + 140)
        BANNER_HEIGHT = bannerUnits(W_HEIGHT, screen.dpi, 50.0f, screen.height);
}

}  // namespace plum
