/*
 * Plays spins in a test game, mostly through its on-screen buttons, and checks the game's fields,
 * the shown numbers, the recorded sounds and the saved store. A tap starts a spin and takes the
 * bet, the reels turn while machine_status[0] is 1, then a win is counted up until isSpinning
 * turns false. Tests that need a certain starting state write it to the store and restart the
 * game. In store reads, a fallback of -1 shows that the key is absent.
 */
#include <gtest/gtest.h>

#include <climits>

#include "game/encrypted_prefs.h"
#include "reels/item.h"
#include "reels/number.h"
#include "reels/reel.h"
#include "runtime/log.h"
#include "runtime/preferences.h"
#include "support/game_fixture.h"

namespace plum {
namespace {

const char* kSpin = "Images/bt_spin";
const char* kMaxBet = "Images/bt_betmax";
const char* kBetOne = "Images/bt_betone";

// Restarts the fixture's game with these saved values.
void restartWith(test::GameFixture& f,
                 std::initializer_list<std::pair<const char*, std::string>> saved) {
    // Numbers go in as text too, and GetInt reads them back. The writes come before quit and start
    // because the restarted game takes its state from the store.
    for (const auto& [key, value] : saved) f.app->store().SetString(key, value);
    f.app->quit();
    f.start();
}

// Count-up ticks of 0.1 s for a win of `d`.
int ticksFor(std::int64_t d) {
    // The step shrinks as the rest gets smaller: a win of 120 takes one step of 31 to 89, thirteen
    // of 3 to 50 and fifty of 1, so 64 ticks or 6.4 s. No step overshoots zero, and a win of 0
    // gives no ticks.
    int ticks = 0;
    while (d > 0) {
        d -= d > 1000 ? 321 : d > 100 ? 31 : d > 50 ? 3 : 1;
        ++ticks;
    }
    return ticks;
}

TEST(SpinRefusals, NoCreditsOpensFreeCreditsAfterTheButtonSound) {
    test::GameFixture f;
    restartWith(f, {{"Credit", "0"}});
    f.audio->clear();
    f.tapSprite(kSpin);
    EXPECT_FALSE(f.game().isSpinning);
    EXPECT_EQ(f.audio->countOneShots("Sounds/button"), 2);  // StartSpin's, then OnFreeCredits'
    EXPECT_TRUE(f.app->log().contains("OnFreeCredits"));

    // The screen is open now and covers the spin button; asked again, StartSpin only sounds.
    ASSERT_TRUE(f.game().isFreeView);
    f.audio->clear();
    // Drops the log lines so far, so that the check below sees just what the direct call adds.
    f.app->log().takeNew();
    f.game().StartSpin();
    EXPECT_EQ(f.audio->countOneShots("Sounds/button"), 1);
    EXPECT_TRUE(f.app->log().takeNew().empty());
}

TEST(SpinRefusals, MaxBetLowersTheBetToTheCredits) {
    test::GameFixture f;
    // Two credits are fewer than the starting bet of 3, so a plain spin is refused, while max bet
    // plays with 2 and leaves 0.
    restartWith(f, {{"Credit", "2"}});
    f.tapSprite(kSpin);
    EXPECT_FALSE(f.game().isSpinning);
    ASSERT_TRUE(f.game().isFreeView);
    f.tapSprite("Images/bt_close");
    ASSERT_FALSE(f.game().isFreeView);
    f.tapSprite(kMaxBet);
    EXPECT_TRUE(f.game().isSpinning);
    EXPECT_EQ(f.game().bet, 2);
    EXPECT_EQ(f.game().betNumber()->text, "2");
    EXPECT_EQ(f.game().creditNumber()->_current, 0);
}

TEST(SpinRefusals, ButtonsAreSilentDuringASpin) {
    test::GameFixture f;
    f.tapSprite(kSpin);
    ASSERT_TRUE(f.game().isSpinning);
    f.audio->clear();
    f.tapSprite(kSpin);
    f.tapSprite(kBetOne);
    f.tapSprite(kMaxBet);
    EXPECT_EQ(f.audio->countOneShots("Sounds/button"), 0);
    EXPECT_EQ(f.game().bet, 3);
    // 300 less one bet of 3: the taps during the spin took nothing more.
    EXPECT_EQ(f.game().credit, 297);
}

TEST(BetControls, BetOneCyclesAndIsSavedOnlyWithASpin) {
    test::GameFixture f;
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        f.tapSprite(kBetOne);
        shown.push_back(f.game().betNumber()->text);
    }
    // The bet starts at 3, so the first tap already wraps round to 1.
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "3", "1"}));
    EXPECT_EQ(f.app->store().GetInt("Bet", -1), -1);
    f.tapSprite(kSpin);
    ASSERT_TRUE(f.runUntilIdle());
    EXPECT_EQ(f.app->store().GetInt("Bet", -1), 1);
}

TEST(SpinCycle, FirstSpinStartsALuckyStreak) {
    test::GameFixture f;
    f.tapSprite(kSpin);
    EXPECT_GE(f.game().lucky_timer, 4);
    EXPECT_LE(f.game().lucky_timer, 8);
}

TEST(SpinCycle, LowCreditStartsAStreak) {
    test::GameFixture f;
    // With 80 spins saved this is not a first spin, the case tested above. The bet of 3 leaves 25,
    // below the 30 that ten bets cost.
    restartWith(f, {{"Credit", "28"}, {"SpinCount", "80"}});
    f.tapSprite(kSpin);  // 25 credits left < 10 bets
    EXPECT_GE(f.game().lucky_timer, 4);
}

// Plays seeded spins through the buttons and checks what every spin leaves behind.
TEST(SpinCycle, EverySpinEndsOnItsDrawAndSavesIt) {
    test::GameFixture f(7);
    int wins = 0, losses = 0;
    for (int spin = 0; spin < 60; ++spin) {
        Game& g = f.game();
        const int creditBefore = g.credit;
        const int winAllBefore = f.app->store().GetInt("WinAll", 0);
        f.audio->clear();
        f.tapSprite(kSpin);
        ASSERT_TRUE(g.isSpinning);
        // A copy, taken before any frame runs: the stops are drawn when the spin starts, and the
        // reels must come to rest on these.
        const std::vector<int> drawn = g.reel_index[0];

        // Reels at rest, then the count-up.
        while (g.machine_status[0] == 1) f.stage().runTargetFrame();
        const double restedAt = f.stage().time();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(g.reelAt(i)->items[2]->index, drawn[i]);
        EXPECT_EQ(f.audio->countOneShots("Sounds/stop"), 3);
        ASSERT_TRUE(f.runUntilIdle());

        // The bet stays at 3 throughout, so a win of 10 from 300 credits must leave 307.
        EXPECT_EQ(g.credit, creditBefore - 3 + g.win);
        EXPECT_EQ(f.app->store().GetInt("Credit", -1), g.credit);
        EXPECT_EQ(f.app->store().GetInt("SpinCount", -1), spin + 1);
        EXPECT_EQ(f.app->store().GetInt("WinAll", -1), winAllBefore + g.win);
        EXPECT_EQ(f.app->store().GetString("Reel1", ""), std::to_string(drawn[0]) + "|" +
                                                             std::to_string(drawn[1]) + "|" +
                                                             std::to_string(drawn[2]));
        EXPECT_EQ(g.winNumber()->text, formatN0(g.win));
        if (g.win > 0) {
            ++wins;
            EXPECT_EQ(f.audio->countOneShots("Sounds/win"), 1);
            const double counted = f.stage().time() - restedAt;
            const double expected = ticksFor(g.win) * 0.1;
            // The count may be up to one tick shorter than computed, or a third of a tick longer;
            // 1e-6 absorbs rounding. A win of 120 must take between 6.3 and about 6.43 s.
            EXPECT_GT(counted, expected - 0.1 - 1e-6) << "win " << g.win;
            EXPECT_LT(counted, expected + 0.1 / 3 + 1e-6) << "win " << g.win;
        } else {
            ++losses;
            EXPECT_EQ(f.audio->countOneShots("Sounds/lose"), 1);
            // Comparing the doubles exactly works because no frame may run between the reels' rest
            // and the end of a losing spin.
            EXPECT_EQ(f.stage().time(), restedAt);  // a losing spin ends at once
        }
        f.declineReviewPrompt();
    }
    // Without both kinds of spin, one branch above would have checked nothing.
    EXPECT_GT(wins, 0);
    EXPECT_GT(losses, 0);
}

TEST(SpinCycle, AnInterruptedSpinLeavesTheStoreAsItWas) {
    test::GameFixture f;
    f.tapSprite(kSpin);
    f.run(0.8);
    ASSERT_TRUE(f.game().isSpinning);
    f.app.reset();  // the program dies mid-spin: no quit, no further frame
    f.start();
    // The bet had been taken in memory only, so the restarted game is back at the starting 300.
    EXPECT_EQ(f.game().credit, 300);
    EXPECT_EQ(f.app->store().GetInt("SpinCount", -1), -1);
}

TEST(SpinCycle, ARewardCollectedDuringACountUpStillEndsTheSpin) {
    test::GameFixture f(3);
    Game& g = f.game();
    for (int spin = 0; spin < 200; ++spin) {
        f.tapSprite(kSpin);
        while (g.machine_status[0] == 1) f.stage().runTargetFrame();
        // Leaves the loop with the reels at rest and the win still counting; losing spins are run
        // to their end first.
        if (g.win > 0 && g.isSpinning) break;
        ASSERT_TRUE(f.runUntilIdle());
    }
    ASSERT_TRUE(g.isSpinning) << "no winning spin found";
    f.run(0.3);
    ASSERT_FALSE(g.creditNumber()->idle());
    const int credit = g.credit;
    // Passing a time just beyond the stored hourly one makes the reward due without waiting for
    // it.
    g.rewards().refresh(g.hourly + 1);  // the hourly reward may be collected
    ASSERT_TRUE(g.isHourly);
    g.GetHourly();
    // The shown number was still counting, while credit already held its total. Collecting must
    // bring the display to the new total at once, and that also has to release the spin.
    EXPECT_EQ(g.creditNumber()->_current, credit + Game::HOURLY_REWARD);
    EXPECT_FALSE(g.isSpinning);
    EXPECT_FALSE(g.isRunLineEffect);
    f.tapSprite(kSpin);
    EXPECT_TRUE(g.isSpinning);
}

// The controller hears only the reels its main screen bound: a reel built elsewhere, with
// nothing bound, reports to nobody.
TEST(SpinCycle, AReelTheMainScreenDidNotBindReportsToNobody) {
    test::GameFixture f;
    Game& g = f.game();
    auto& stray = f.stage().root().addChild("Reel_0_0").add<Reel>();
    // Set up by hand with the name and position of a real reel, so a report matched on either
    // would reach the controller.
    stray.initReel(0, 0, g.reel[0], 0);
    f.stage().startPending();
    f.audio->clear();
    stray.spinReel(0);
    stray.stopReel(0.1f, 5);
    f.run(3.0);
    ASSERT_FALSE(stray.isSpinning);
    EXPECT_FALSE(g.isSpinning);
    // A report to the controller would have shown up here as a stop sound.
    EXPECT_EQ(f.audio->countOneShots(g.stopSound.path), 0);
    EXPECT_EQ(f.app->store().GetInt("SpinCount", -1), -1) << "no spin was saved";
}

TEST(SpinCycle, CreditsAndTotalSaturateInsteadOfOverflowing) {
    test::GameFixture f(5);
    // The total has room for 1 more, so a win of 5 must stop at INT_MAX. Credits start 3 below the
    // limit and lose the bet first, so they may end just under it; a wrapped sum would be
    // negative, hence the check on the sign.
    restartWith(f, {{"Credit", std::to_string(INT_MAX - 3)},
                    {"WinAll", std::to_string(INT_MAX - 1)},
                    {"SpinCount", "100"}});
    Game& g = f.game();
    for (int spin = 0; spin < 200 && g.win < 5; ++spin) {
        f.tapSprite(kSpin);
        ASSERT_TRUE(f.runUntilIdle());
    }
    ASSERT_GE(g.win, 5);
    EXPECT_EQ(f.app->store().GetInt("WinAll", 0), INT_MAX);
    EXPECT_GT(g.credit, 0);
    EXPECT_EQ(f.app->store().GetInt("Credit", 0), g.credit);
}

TEST(Sound, OffMeansSilent) {
    test::GameFixture f;
    restartWith(f, {{"isSound", "False"}});
    f.tapSprite(kSpin);
    ASSERT_TRUE(f.runUntilIdle());
    for (const auto& e : f.audio->events()) {
        // Only the counters' tick ignores the setting.
        if (e.kind == RecordingAudio::Kind::OneShot) {
            // One-shots other than this tick have to respect the setting, and the reel loop,
            // recorded as a Clip, must not start at all.
            EXPECT_EQ(e.clip, "Sounds/credit");
        }
        EXPECT_NE(e.kind, RecordingAudio::Kind::Clip);
    }
}

TEST(Sound, ReelLoopRunsFromStartToRest) {
    test::GameFixture f;
    f.tapSprite(kSpin);
    const auto& events = f.audio->events();
    ASSERT_FALSE(events.empty());
    const auto loop = std::find_if(events.begin(), events.end(), [](const auto& e) {
        return e.kind == RecordingAudio::Kind::Clip;
    });
    ASSERT_NE(loop, events.end());
    EXPECT_TRUE(loop->loop);
    // rfind from position 0 tests for a prefix, whichever reel sound was picked. The iterator is
    // not used once more frames run, as new events could invalidate it.
    EXPECT_EQ(loop->clip.rfind("Sounds/reel_", 0), 0u);
    const auto stops = [&] {
        return std::count_if(f.audio->events().begin(), f.audio->events().end(),
                             [](const auto& e) { return e.kind == RecordingAudio::Kind::Stop; });
    };
    EXPECT_EQ(stops(), 0);
    while (f.game().machine_status[0] == 1) f.stage().runTargetFrame();
    // One stop for the whole loop, not one per reel.
    EXPECT_EQ(stops(), 1);
}

}  // namespace
}  // namespace plum
