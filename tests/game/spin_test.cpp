// The spin and the wallet on their own, over a store of their own: no stage, no screens.
#include "game/spin.h"

#include <gtest/gtest.h>

#include "game/encrypted_prefs.h"
#include "game/rules/random.h"
#include "game/saved_game.h"
#include "runtime/log.h"
#include "runtime/preferences.h"
#include "support/case_name.h"
#include "support/spin_results.h"
#include "support/temp_folder.h"

namespace plum {
namespace {

// A Spin is built here over a SavedGame and an encrypted store in a temporary folder, and the
// tests make by hand the calls that a running game spreads over time. A spin goes from begin or
// beginAt, through reelRested for the three reels, to settle, and after a win on to finish. The
// tests check what Spin holds in memory against what has reached the store at each of these steps.
// The remaining tests cover the saved keys and their defaults.
const StoreSecrets kSecrets{"0123456789abcdefghijklmnopqrstuvw",
                            "zyxwvutsrqponmlkjihgfedcba9876543",
                            {0x10, 0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0xfe}};
// A fixed time, so that the instants a load works out from it can be checked exactly.
constexpr Ticks kNow = 639'000'000'000'000'000;

// The order of the members matters: each of the later ones is built on an earlier one, and they
// are destroyed in reverse, so the spin goes before its store and the store before its folder.
struct SpinOnAStore : ::testing::Test {
    test::TempFolder folder;
    Log log{false};
    std::unique_ptr<Preferences> prefs = Preferences::open(folder / "prefs.sqlite", log);
    EncryptedPrefs store{*prefs, kSecrets};
    SavedGame saved{store};
    Spin spin{saved};

    void SetUp() override { restore(); }
    // Called again by a test that has changed the store, because the spin does not see such a
    // change until it is loaded.
    void restore() {
        const std::array<int, 3> lengths{rules::STRIP_LENGTH, rules::STRIP_LENGTH,
                                         rules::STRIP_LENGTH};
        spin.restore(saved.load(kNow, lengths, rules::MAXBET));
    }
    // -1 stands for a credit that has not been saved yet.
    int savedCredit() const { return store.GetInt("Credit", -1); }
};

TEST_F(SpinOnAStore, AWholeSpinTakesTheBetPaysTheWinAndSavesOnlyAtItsEnd) {
    const auto stops = test::stopsFor(3, 3, {180, {}});  // three sevens at bet 3
    ASSERT_TRUE(stops);
    ASSERT_TRUE(spin.beginAt(*stops));
    EXPECT_EQ(spin.credit(), 297);
    EXPECT_EQ(spin.win(), 180);
    EXPECT_TRUE(spin.isSpinning());
    EXPECT_EQ(spin.reelStatus()[0], (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(spin.machineStatus()[0], 1);
    EXPECT_EQ(savedCredit(), -1) << "nothing is saved while the reels move";

    // The reels come to rest out of order here, 0, 2 and then 1. The answer is true just for the
    // one that leaves no reel moving, whichever it is, and that also clears the machine status.
    EXPECT_FALSE(spin.reelRested(0));
    EXPECT_FALSE(spin.reelRested(2));
    EXPECT_EQ(spin.reelStatus()[0], (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(spin.machineStatus()[0], 1);
    EXPECT_TRUE(spin.reelRested(1));
    EXPECT_EQ(spin.machineStatus()[0], 0);

    // Settling adds the win, 297 + 180 = 477, and writes the credits, bet, total won, spin count
    // and stops together. The credits are therefore in the store before the count-up has ended.
    spin.settle();
    EXPECT_EQ(spin.phase(), Spin::Phase::CountingIn);
    EXPECT_TRUE(spin.isSpinning()) << "a win is counted in before the spin is over";
    EXPECT_EQ(spin.credit(), 477);
    EXPECT_EQ(savedCredit(), 477);
    EXPECT_EQ(store.GetInt("Bet", -1), 3);
    EXPECT_EQ(store.GetInt("WinAll", -1), 180);
    EXPECT_EQ(store.GetInt("SpinCount", -1), 1);
    EXPECT_EQ(store.GetString("Reel1", ""), formatReelEntry(*stops));
    EXPECT_TRUE(spin.finish());
    EXPECT_FALSE(spin.isSpinning());
    EXPECT_FALSE(spin.finish()) << "only a count-up on can finish";
}

// With no win to count in, settle goes straight to Idle and finish is not needed. The credits
// saved are 300 - 2 = 298.
TEST_F(SpinOnAStore, ALossIsOverWhenItSettles) {
    ASSERT_TRUE(test::beginSpinOn(spin, 100, 2));
    for (int i = 0; i < 3; ++i) spin.reelRested(i);
    spin.settle();
    EXPECT_EQ(spin.phase(), Spin::Phase::Idle);
    EXPECT_EQ(spin.credit(), 298);
    EXPECT_EQ(savedCredit(), 298);
    EXPECT_EQ(store.GetInt("Bet", -1), 2);
}

// The saved credits are the same sum whichever path writes them: a reward while the reels
// move keeps the bet in the store, one while the win counts in or at rest does not.
struct RewardCase {
    const char* what;
    int restedReels;  // 0 to 3; 3 and settled is the count-up
    bool settled;
    int expectedSaved;
};

class RewardWhileSpinning : public ::testing::TestWithParam<RewardCase> {};

// Builds its own store for each case, as the parameterized fixture does not share the members of
// SpinOnAStore.
TEST_P(RewardWhileSpinning, SavesTheCreditsWithOneFormula) {
    const RewardCase& c = GetParam();
    test::TempFolder folder;
    Log log{false};
    auto prefs = Preferences::open(folder / "prefs.sqlite", log);
    EncryptedPrefs store{*prefs, kSecrets};
    SavedGame saved{store};
    Spin spin{saved};
    spin.restore(saved.load(kNow, std::array<int, 3>{26, 26, 26}, rules::MAXBET));
    ASSERT_TRUE(test::beginSpinOn(spin, 9, 3));  // a cherry: 6
    for (int i = 0; i < c.restedReels; ++i) spin.reelRested(i);
    // Settling belongs after all three reels have rested, so the one settled case also has
    // restedReels at 3.
    if (c.settled) spin.settle();
    spin.addCredits(50);
    EXPECT_EQ(store.GetInt("Credit", -1), c.expectedSaved);
}

// While reels move, the spin holds 297 + 50 = 347, and the bet of 3 is added back for the store,
// giving 350; the pending 6 is left out. Once settled, the win is part of the credits and the bet
// is spent: 297 + 6 + 50 = 353.
INSTANTIATE_TEST_SUITE_P(Phases, RewardWhileSpinning,
                         ::testing::Values(RewardCase{"all reels moving", 0, false, 300 + 50},
                                           RewardCase{"two reels moving", 1, false, 300 + 50},
                                           RewardCase{"counting in", 3, true, 297 + 6 + 50}),
                         test::caseName<RewardCase>);

// A refused begin must leave the credits as they were. With 2 credits the largest bet is 2, not 3,
// and playing it may take the credits down to exactly 0.
TEST_F(SpinOnAStore, CreditsThatCannotPayTheBetBeginNothing) {
    store.SetInt("Credit", 2);
    restore();
    Random random(1);
    EXPECT_FALSE(spin.begin(random));
    EXPECT_FALSE(spin.isSpinning());
    EXPECT_EQ(spin.credit(), 2);
    EXPECT_TRUE(spin.maxBet());
    EXPECT_EQ(spin.bet(), 2);
    EXPECT_TRUE(spin.begin(random));
    EXPECT_EQ(spin.credit(), 0);
    EXPECT_FALSE(spin.betOne()) << "the bet is fixed while a spin is on";
    EXPECT_FALSE(spin.maxBet());
}

TEST(SavedKeyTable, EveryKeyOnceWithADefaultOfItsForm) {
    std::set<std::string> keys;
    for (const SavedKeyRow& row : savedKeyTable()) {
        // The insert reports false for a key already in the set, which is how a duplicate row is
        // caught.
        EXPECT_TRUE(keys.insert(row.key).second) << row.key;
        switch (row.type) {
            case SavedType::Integer:
                EXPECT_TRUE(parseDecimalInt(row.defaultText)) << row.key;
                break;
            case SavedType::Bool:
                EXPECT_TRUE(std::string(row.defaultText) == "True" ||
                            std::string(row.defaultText) == "False")
                    << row.key;
                break;
            case SavedType::Stops:
                EXPECT_STREQ(row.defaultText, "0|0|0");
                break;
            case SavedType::Instant:
                // An instant has no fixed default text, because its default is worked out from the
                // time of the load.
                EXPECT_EQ(row.defaultText, nullptr) << row.key;
                break;
        }
    }
    // The whole set is compared, so adding, dropping or renaming a key fails here. A renamed key
    // would leave values saved under the old name unread.
    EXPECT_EQ(keys, (std::set<std::string>{"Credit", "Bet", "WinAll", "SpinCount", "OpenCount",
                                           "Reel1", "isSound", "isReview1.3.3", "hourly", "daily",
                                           "ad", "banner1.3.3", "Volume"}));
}

TEST_F(SpinOnAStore, ALoadOfAnEmptyStoreGivesTheDefaults) {
    const std::array<int, 3> lengths{26, 26, 26};
    const SavedGame::Loaded loaded = saved.load(kNow, lengths, rules::MAXBET);
    EXPECT_EQ(loaded.credit, 300);
    EXPECT_EQ(loaded.bet, 3);
    EXPECT_EQ(loaded.spinCount, 0);
    EXPECT_EQ(loaded.stops, (ReelStops{0, 0, 0}));
    EXPECT_TRUE(loaded.sound);
    EXPECT_FALSE(loaded.review);
    // Whole seconds, as their saved text keeps them.
    EXPECT_EQ(loaded.ad, kNow / TICKS_PER_SECOND * TICKS_PER_SECOND);
    // The spans do not match the names: hourly defaults to 600 seconds, ten minutes, after the
    // load, and daily to 3600 seconds, one hour.
    EXPECT_EQ(loaded.hourly - loaded.ad, 600 * TICKS_PER_SECOND);
    EXPECT_EQ(loaded.daily - loaded.ad, 3600 * TICKS_PER_SECOND);
    saved.set(SavedInstant::Hourly, loaded.hourly);
    EXPECT_EQ(store.GetString("hourly", ""), formatGeneralDateTime(loaded.hourly));
    EXPECT_EQ(std::string(SavedGame::keyOf(SavedInstant::Ad)), "ad");
}

}  // namespace
}  // namespace plum
