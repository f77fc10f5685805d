// The frame cache on the game itself: over a few hundred frames of play (spins, the reels
// stopping, win effects, the glowing free-credits button), every frame composed from the
// last one's pixels equals the frame composed whole, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/sdl/offscreen.h"
#include "reels/reel.h"
#include "support/game_fixture.h"

namespace plum {
namespace {

bool reelsSpinning(const Game& g) {
    for (int i = 0; i < 3; ++i)
        if (g.reelAt(i)->isSpinning) return true;
    return false;
}

TEST(FrameCache, EveryFrameOfPlayEqualsTheWholeRedraw) {
    // Seed 3 wins on its second spin, so the win effects are drawn too.
    test::GameFixture f(3, Screen{540, 960, 240});
    Game& g = f.game();
    sdl::Offscreen cached(f.stage(), f.app->assets(), f.app->log());
    sdl::Offscreen whole(f.stage(), f.app->assets(), f.app->log());
    whole.renderer().setReuseUnchanged(false);
    const SDL_Surface& a = cached.surface();
    const std::size_t bytes = static_cast<std::size_t>(a.pitch) * static_cast<std::size_t>(a.h);

    int spinningFrames = 0, winFrames = 0, partialFrames = 0;
    for (int frame = 0; frame < 420; ++frame) {
        if (!g.isSpinning && frame % 60 == 0) g.StartSpin();
        f.stage().runTargetFrame();
        cached.draw();
        whole.draw();
        ASSERT_EQ(0, std::memcmp(a.pixels, whole.surface().pixels, bytes)) << "frame " << frame;
        spinningFrames += reelsSpinning(g);
        winFrames += g.isRunLineEffect || g.isRunEffect();
        partialFrames += cached.renderer().lastComposedPixels() < 540LL * 960;
    }
    // The run covered what it is meant to: moving reels, a win, and frames drawn in part.
    EXPECT_GT(spinningFrames, 100);
    EXPECT_GT(winFrames, 0);
    EXPECT_GT(partialFrames, 300);
}

}  // namespace
}  // namespace plum
