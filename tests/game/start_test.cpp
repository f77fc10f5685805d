/*
 * Checks what a start of the game takes from the saved store and what it leaves there. The first
 * test starts on an empty store and compares the game, its displays and the saved text. The others
 * change the clock or the store, start the same fixture again and look at the game that results.
 */
#include <gtest/gtest.h>

#include "game/encrypted_prefs.h"
#include "reels/item.h"
#include "reels/number.h"
#include "reels/reel.h"
#include "runtime/preferences.h"
#include "support/game_fixture.h"

namespace plum {
namespace {

TEST(Start, FirstStartOnAnEmptyStore) {
    test::GameFixture f;
    Game& g = f.game();
    EXPECT_EQ(Game::theGame, &g);
    EXPECT_EQ(g.credit, 300);
    EXPECT_EQ(g.bet, 3);
    EXPECT_EQ(g.spin_count, 0);
    EXPECT_TRUE(g.isSound);
    EXPECT_FALSE(g.isReview);
    EXPECT_FALSE(g.isSpinning);
    // The fixture's clock stands at this instant, so hourly falls at 12:10 and daily at 13:00,
    // while video equals the start itself.
    const Ticks start = *parseIso("2026-06-01T12:00:00Z");
    EXPECT_EQ(g.hourly, start + 600 * TICKS_PER_SECOND);
    EXPECT_EQ(g.daily, start + 3600 * TICKS_PER_SECOND);
    EXPECT_EQ(g.video, start);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g.reel_index[0][i], 0);
        EXPECT_EQ(g.reelAt(i)->items[2]->index, 0);  // the cherry on the payline
        EXPECT_FALSE(g.reel_item[0][i].has_value());
    }
    EXPECT_EQ(g.creditNumber()->_current, 300);
    EXPECT_EQ(g.betNumber()->text, "3");
    EXPECT_EQ(g.winNumber()->text, "0");

    EncryptedPrefs& store = f.app->store();
    // The fallbacks -1 and "" match no expected value, so a key that was never written fails here.
    EXPECT_EQ(store.GetInt("OpenCount", -1), 1);
    EXPECT_EQ(store.GetString("hourly", ""), "6/1/2026 12:10:00 PM");
    EXPECT_EQ(store.GetString("daily", ""), "6/1/2026 1:00:00 PM");
    EXPECT_EQ(store.GetString("ad", ""), "6/1/2026 12:00:00 PM");
    EXPECT_FALSE(f.app->preferences().hasPending());  // already committed
}

TEST(Start, SecondStartCountsTheOpeningAndKeepsTheDueTimes) {
    test::GameFixture f;
    // Held by value, so the later comparisons use the first start's times.
    const Ticks hourly = f.game().hourly;
    const Ticks daily = f.game().daily;
    const Ticks video = f.game().video;
    f.run(30);
    // The second start is two hours later, so defaults taken from its clock would differ.
    f.options.clock = *f.options.clock + 2 * 3600 * TICKS_PER_SECOND;
    // At 14:00 new defaults would be 14:10, 15:00 and 14:00, so each time below can be told from a
    // fresh one.
    f.start();
    EXPECT_EQ(f.app->store().GetInt("OpenCount", -1), 2);
    EXPECT_EQ(f.game().hourly, hourly);  // read back, not now + 10 minutes again
    EXPECT_EQ(f.game().daily, daily);
    EXPECT_EQ(f.game().video, video);
    EXPECT_EQ(f.app->store().GetString("hourly", ""), "6/1/2026 12:10:00 PM");
}

TEST(Start, SavedReelPositionsShowOnThePayline) {
    test::GameFixture f;
    f.app->store().SetString("Reel1", "3|7|12");
    // The first start had sound on, so false can only come from this text.
    f.app->store().SetString("isSound", "False");
    // The edits must survive quitting: if it wrote the running game's values over them, the next
    // start would show position 0 again.
    f.app->quit();
    f.start();
    const Game& g = f.game();
    EXPECT_EQ(g.reel_index[0], (std::vector<int>{3, 7, 12}));
    EXPECT_EQ(g.reelAt(0)->items[2]->index, 3);
    EXPECT_EQ(g.reelAt(1)->items[2]->index, 7);
    EXPECT_EQ(g.reelAt(2)->items[2]->index, 12);
    EXPECT_FALSE(g.isSound);
}

TEST(Start, UnreadableSavedValuesTakeTheirDefaults) {
    test::GameFixture f;
    EncryptedPrefs& store = f.app->store();
    store.SetString("Reel1", "3|7|99");  // 99 is off the strip
    store.SetString("hourly", "tomorrow");
    store.SetString("Credit", "abc");
    f.app->quit();
    f.start();
    const Game& g = f.game();
    // One bad entry discards the whole list: the valid 3 and 7 are not kept either.
    EXPECT_EQ(g.reel_index[0], (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(g.credit, 300);
    EXPECT_EQ(g.hourly, *parseIso("2026-06-01T12:10:00Z"));
}

}  // namespace
}  // namespace plum
