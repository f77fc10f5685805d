/*
 * Drives the flashing overlays, the blinking button and the effects that follow a win, reading
 * alphas, scales and running flags as time passes. The component tests build a node on a test
 * stage, call startPending and then advance it frame by frame or by a span of time. The win tests
 * take a whole game from the fixture and go through endSpinWith, so they check what StopSpin
 * starts for a chosen result and how long it lasts.
 */
#include <gtest/gtest.h>

#include "reels/blink.h"
#include "reels/effect.h"
#include "reels/item.h"
#include "reels/number.h"
#include "reels/reel.h"
#include "support/case_name.h"
#include "support/game_fixture.h"
#include "support/spin_results.h"
#include "support/test_stage.h"

namespace plum {
namespace {

TEST(CoverFlash, FadesBetweenATenthAndFullThenGoes) {
    test::TestStage t;
    Node& cover = t.stage->root().addChild("ReelCover_0_0");
    auto& effect = cover.add<Effect>();
    t.stage->startPending();
    effect.runEffect("Images/reel_cover_on");
    ASSERT_NE(effect.cover, nullptr);
    EXPECT_EQ(effect.cover->size, (Vec2{250, 340}));
    EXPECT_EQ(effect.cover->get<Image>()->kind, Image::Kind::Sliced);
    float lowest = 1, highest = 0;
    while (effect.isRunningEffect) {
        t.stage->runTargetFrame();
        // The frame that ends the flash can also clear the pointer, so it is tested before the
        // alpha is read.
        if (!effect.cover) break;
        const float a = effect.cover->get<Image>()->color.a;
        lowest = std::min(lowest, a);
        highest = std::max(highest, a);
        ASSERT_LT(t.stage->time(), 3);
    }
    EXPECT_FLOAT_EQ(lowest, 0.1f);
    EXPECT_NEAR(highest, 1.0f, 0.02f);
    EXPECT_GT(t.stage->time(), 2.0);
    EXPECT_LT(t.stage->time(), 2.05);
    t.stage->runTargetFrame();
    EXPECT_TRUE(cover.children().empty());
}

TEST(CoverFlash, ASecondRunLeavesTheFirstOverlayUntilStopped) {
    test::TestStage t;
    Node& cover = t.stage->root().addChild();
    auto& effect = cover.add<Effect>();
    t.stage->startPending();
    effect.runEffect("Images/reel_cover_on");
    effect.runEffect("Images/reel_cover_on");
    t.stage->runTargetFrame();
    EXPECT_EQ(cover.children().size(), 2u);
    effect.stopEffect();
    t.stage->runTargetFrame();
    EXPECT_TRUE(cover.children().empty());
}

TEST(Blink, PulsesWithTheClockAndPressingHoldsItOff) {
    test::TestStage t;
    Node& button = t.stage->root().addChild("free");
    button.size = {100, 80};
    button.add<Image>();
    auto& blink = button.add<Blink>();
    blink.pauseBlink();  // never started: nothing happens
    EXPECT_FALSE(blink.isPaused);
    blink.resumeBlick();
    EXPECT_EQ(button.children().size(), 0u);
    t.stage->startPending();
    blink.startBlink("Images/bt_free_fire");
    // A second start while blinking must not stack another overlay, unlike a second runEffect on a
    // cover.
    blink.startBlink("Images/bt_free_fire");
    ASSERT_EQ(button.children().size(), 1u);
    t.run(0.25);
    // The expected alpha comes from the stage's own clock: at 0.25 s it is 2 * 0.25 = 0.5.
    const float alpha = blink.cover->get<Image>()->color.a;
    EXPECT_NEAR(alpha, 2 * t.stage->time() - 0, 0.001);  // Tri(2g) rising for g < 0.5
    t.stage->pointer().press({0, 0});
    EXPECT_TRUE(blink.isPaused);
    // The press takes the alpha to 0 at once, with no frame in between, and time passing while it
    // is held does not bring it back.
    EXPECT_EQ(blink.cover->get<Image>()->color.a, 0);
    t.run(0.2);
    EXPECT_EQ(blink.cover->get<Image>()->color.a, 0);
    t.stage->pointer().release({0, 0});
    EXPECT_FALSE(blink.isPaused);
    t.stage->runTargetFrame();
    EXPECT_GT(blink.cover->get<Image>()->color.a, 0);
}

// Ends a spin on this result as if its reels had just come to rest: the spin begins on
// stops that give it, and stops.
void endSpinWith(Game& g, int bet, int win, int type, std::optional<std::array<int, 3>> rows = {}) {
    // These assertions return from this helper only, so the calling test still runs on after a
    // failure here, already marked failed.
    ASSERT_TRUE(test::beginSpinOn(g.spin(), type, bet, {win, rows}));
    ASSERT_EQ(g.win, win);
    g.StopSpin();
}

TEST(WinEffects, BigWinRunsLineFlashCoverFlashAndTheBigWinSprite) {
    test::GameFixture f;
    Game& g = f.game();
    // Row r sits at items[r + 1] of its reel: row 2 on reel 0 is items[3], above the payline, and
    // row 1 on the others is items[2], the payline.
    endSpinWith(g, 1, 80, 2, std::array<int, 3>{2, 1, 1});
    EXPECT_TRUE(g.isRunLineEffect);
    ASSERT_NE(g.show(), nullptr);
    EXPECT_EQ(g.show()->get<Image>()->sprite, "Images/txt_cherry");
    EXPECT_EQ(g.show()->scale, (Vec2{0, 0}));
    EXPECT_EQ(g.show()->parent(), g.gameView());
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(
            g.gameView()->find("ReelCover_0_" + std::to_string(k))->get<Effect>()->isRunningEffect);
    // Reel 0 takes part with the row above the payline, the others with the payline.
    EXPECT_TRUE(g.reelAt(0)->items[3]->isRunningEffect);
    EXPECT_TRUE(g.reelAt(1)->items[2]->isRunningEffect);

    // The sprite starts at scale 0 and is at full size after 1 s; by 2.1 s it is gone, while the
    // line flash goes on.
    f.run(1.0);
    EXPECT_FLOAT_EQ(g.show()->scale.x, 1.0f);
    f.run(1.1);
    EXPECT_EQ(g.show(), nullptr);
    EXPECT_FALSE(g.isRunEffect());
    EXPECT_TRUE(g.reelAt(1)->items[2]->isRunningEffect);  // still flashing: still counting

    ASSERT_TRUE(f.runUntilIdle());
    EXPECT_FALSE(g.isRunLineEffect);
    // A pulse still under way when the line flag falls gets a second to finish before the cells
    // and routines are checked.
    f.run(1.0);
    EXPECT_FALSE(g.reelAt(1)->items[2]->isRunningEffect);
    EXPECT_EQ(f.stage().routines().count(), 0u);
}

// Every repeat of the line flash puts a fresh overlay on each winning cell; in the frame it
// appears it must be drawn transparent, so each pulse rises from 0 rather than from full.
TEST(WinEffects, EveryFlashRepeatStartsTransparent) {
    test::GameFixture f;
    Game& g = f.game();
    endSpinWith(g, 1, 80, 2, std::array<int, 3>{2, 1, 0});
    std::vector<Item*> cells{g.reelAt(0)->items[3], g.reelAt(1)->items[2], g.reelAt(2)->items[1]};
    std::vector<Node*> seen(cells.size(), nullptr);
    int repeats = 0;
    // A changed cover pointer marks a new overlay, whose alpha is checked once, at the first look
    // after it appears; later looks skip it because the alpha may have risen.
    auto check = [&] {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            Node* cover = cells[i]->cover;
            if (!cover || cover == seen[i]) continue;
            seen[i] = cover;
            ++repeats;
            EXPECT_EQ(cover->get<Image>()->color.a, 0)
                << "cell " << i << " at " << f.stage().time();
        }
    };
    // The flash begins within StopSpin, so its first overlays have to be looked at before any
    // frame runs.
    check();
    for (int frame = 0; frame < 120; ++frame) {
        f.stage().runTargetFrame();
        check();
    }
    EXPECT_GE(repeats, 3 * 4);  // the first flash and at least three repeats on each cell
}

struct SmallWin {
    const char* what;
    int bet, win, type;
    bool cover;
    const char* bigWin;  // the big-win sprite, or none
};

class WinEffectChoice : public ::testing::TestWithParam<SmallWin> {};

TEST_P(WinEffectChoice, FollowsTheWinTypeAndSize) {
    const SmallWin c = GetParam();
    test::GameFixture f;
    Game& g = f.game();
    endSpinWith(g, c.bet, c.win, c.type);
    EXPECT_TRUE(g.isRunLineEffect);
    EXPECT_EQ(g.gameView()->find("ReelCover_0_0")->get<Effect>()->isRunningEffect, c.cover);
    if (c.bigWin) {
        ASSERT_NE(g.show(), nullptr);
        EXPECT_EQ(g.show()->get<Image>()->sprite, c.bigWin);
    } else {
        EXPECT_EQ(g.show(), nullptr);
    }
}

// Win divided by bet gives the size: 5 / 1 and 15 / 3 are five bets and bring neither cover flash
// nor sprite, while 30 / 3 is exactly ten and brings both. Types 3 and 1 have sprites of their
// own, here at 120 / 2 = 60 bets and at more than 1600.
INSTANTIATE_TEST_SUITE_P(
    Cases, WinEffectChoice,
    ::testing::Values(SmallWin{"type 8 under ten bets", 1, 5, 8, false, nullptr},
                      SmallWin{"type 6 of ten bets", 3, 30, 6, true, "Images/txt_awesome"},
                      // The largest pay under ten bets that the pay table has: five bets.
                      SmallWin{"type 7 of five bets", 3, 15, 7, false, nullptr},
                      SmallWin{"type 3", 2, 120, 3, true, "Images/txt_seven"},
                      SmallWin{"type 1", 3, 5000, 1, true, "Images/txt_cherry"}),
    test::caseName<SmallWin>);

}  // namespace
}  // namespace plum
