// The spin cycle's rules, each checked by name through a whole game: the saved bet, the
// pay as the reels show it, the timing of starts and stops, the draws, the streak boundary,
// the sounds and the evaluation's bookkeeping.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/encrypted_prefs.h"
#include "game/rules/random.h"
#include "reels/item.h"
#include "reels/number.h"
#include "reels/reel.h"
#include "support/case_name.h"
#include "support/game_fixture.h"
#include "support/spin_results.h"

namespace plum {
namespace {

// These tests drive a whole game through a GameFixture. A tap on a button's sprite takes effect at
// once, so the bet taken, the drawn stops and the cleared winnings are checked straight after it,
// before any frame runs. The stage is then run until idle, and the game's fields, the sprites on
// the reels, the store and the recorded audio are compared with the rules. Tests that need saved
// values write them first and restart the game so that it loads them. The seed given to the
// fixture makes the draws repeatable, which lets one test replay them on a generator of its own.
const char* kSpin = "Images/bt_spin";
// Stage times are in nanoseconds, so multiplying by this turns milliseconds into stage time: 30 *
// kMs is one row of reel travel.
constexpr std::int64_t kMs = 1'000'000;

// Saved values are read at start-up, so they go into the running app's store first and the app is
// then quit and started again. Fetch f.game() after this call, as the tests here do, because a
// reference taken earlier belongs to the game that was quit.
void restartWith(test::GameFixture& f,
                 std::initializer_list<std::pair<const char*, std::string>> saved) {
    for (const auto& [key, value] : saved) f.app->store().SetString(key, value);
    f.app->quit();
    f.start();
}

// --- The saved bet ----------------------------------------------------------------------

struct SavedBetCase {
    const char* what;
    const char* stored;
};

class SavedBet : public ::testing::TestWithParam<SavedBetCase> {};

// A stored bet outside the range is replaced by 3, not clamped to the nearest end: 0 becomes 3,
// not 1. The number on the screen and the credits taken must agree with the replacement.
TEST_P(SavedBet, OutsideOneToMaxBetPlaysAtThree) {
    test::GameFixture f;
    restartWith(f, {{"Bet", GetParam().stored}, {"SpinCount", "100"}});
    Game& g = f.game();
    EXPECT_EQ(g.bet, 3);
    EXPECT_EQ(g.betNumber()->text, "3");
    f.tapSprite(kSpin);
    ASSERT_TRUE(g.isSpinning);
    // No credit was saved, so the game starts from the default 300, and the tap takes the bet of 3
    // at once.
    EXPECT_EQ(g.credit, 297);
    ASSERT_TRUE(f.runUntilIdle());
    // The stops are not fixed here, so the spin may win; a win can only add to the 297 left after
    // the bet.
    EXPECT_GE(g.credit, 297);
    // The spin's save also overwrites the bad stored value, so the next start no longer meets it.
    EXPECT_EQ(f.app->store().GetInt("Bet", -1), 3);
}

// 0 and 4 are the nearest values on either side of the accepted range 1 to 3; the others lie far
// outside it.
INSTANTIATE_TEST_SUITE_P(Bets, SavedBet,
                         ::testing::Values(SavedBetCase{"zero", "0"}, SavedBetCase{"four", "4"},
                                           SavedBetCase{"minus one", "-1"},
                                           SavedBetCase{"hundred million", "100000000"}),
                         test::caseName<SavedBetCase>);

// 1 is the low end of the range and differs from the fallback of 3, so a bet wrongly replaced
// would show.
TEST(SavedBetInRange, IsKept) {
    test::GameFixture f;
    restartWith(f, {{"Bet", "1"}});
    EXPECT_EQ(f.game().bet, 1);
}

// --- The pay as a player sees it -------------------------------------------------------

// The symbol a cell shows, read from its sprite ("Images/item_3" shows 3).
int shownSymbol(const Node& cell) {
    const std::string& sprite = cell.get<Image>()->sprite;
    // The search runs from the right, so an underscore earlier in the path does no harm. A sprite
    // name with no number after its last underscore makes stoi throw, which fails the test.
    return std::stoi(sprite.substr(sprite.rfind('_') + 1));
}

// The three rows reel `reelNode` shows at rest: the cells at heights -80, 0 and 80.
rules::ReelWindow shownRows(const Node& reelNode) {
    // -1 stays in a row where no cell is at rest, and the caller asserts against it.
    rules::ReelWindow rows{-1, -1, -1};
    for (const auto& cell : reelNode.children()) {
        // Heights map to row indexes: -80 / 80 + 1 = 0, 0 gives 1 and 80 gives 2.
        const float row = cell->position.y / Reel::ITEM_HEIGHT + 1;
        const int r = static_cast<int>(std::lround(row));
        // Cells outside the window and cells between two rows are skipped. A cell at -40 has row
        // 0.5, which rounds to 1 and is half a row off, far beyond the tolerance; the tolerance
        // just absorbs float error.
        if (r >= 0 && r < 3 && std::fabs(row - static_cast<float>(r)) < 1e-4f)
            rows[r] = shownSymbol(*cell);
    }
    return rows;
}

// Each spin must pay what its resting symbols are worth: the credits shown rise by the pay
// of the window that is on the screen, less the bet, and the winnings display shows it.
TEST(PayAsShown, CreditsFollowTheSymbolsOnTheScreen) {
    test::GameFixture f(11);
    Game& g = f.game();
    int wins = 0;
    for (int spin = 0; spin < 80; ++spin) {
        // The starting point is the number on display, not g.credit, so that the whole check stays
        // on what the player sees.
        const std::int64_t shownBefore = g.creditNumber()->_current;
        const int bet = g.bet;
        f.tapSprite(kSpin);
        ASSERT_TRUE(f.runUntilIdle());
        rules::Window window{};
        for (int i = 0; i < 3; ++i) {
            window[i] = shownRows(*g.gameView()->find("Reel_0_" + std::to_string(i)));
            for (int row : window[i]) ASSERT_GE(row, 0) << "reel " << i << " not at rest";
        }
        // The pay is worked out from the sprites and not taken from g.win, so reels that come to
        // rest on symbols other than the drawn ones make the test fail.
        const int pay = rules::evaluateLine(window, bet).pay;
        EXPECT_EQ(g.creditNumber()->_current, shownBefore - bet + pay) << "spin " << spin;
        EXPECT_EQ(g.winNumber()->text, formatN0(pay)) << "spin " << spin;
        wins += pay > 0;
    }
    // Guards against a run of nearly all losses, in which the pay would hardly be tested.
    EXPECT_GT(wins, 5);
}

// --- Timing of starts and stops ---------------------------------------------------------

// When each reel started and when each stop was fixed, in game time, from a spin run in
// frames of 1 ms.
struct SpinTimes {
    std::int64_t tapNs = 0;
    // -1 means the start has not been seen yet; the polling loop fills in each entry once.
    std::array<std::int64_t, 3> startNs{-1, -1, -1};
    struct Fixed {
        std::int64_t ns;
        int reel;
        int rowsToRun;  // what the reel reported
    };
    std::vector<Fixed> broke;
};

// Wraps the three onBroke callbacks, runs one spin in 1 ms frames and puts the callbacks back. The
// game must be idle on entry, and it is run to idle again before returning so that calls can
// follow one another.
SpinTimes timeOneSpin(test::GameFixture& f) {
    Game& g = f.game();
    SpinTimes t;
    // Each reel's report goes on to the reel set's schedule as before.
    std::array<std::function<void(int)>, 3> schedule;
    for (int i = 0; i < 3; ++i) {
        Reel* r = g.reelAt(i);
        schedule[i] = r->onBroke;
        // The index is captured by value because the loop variable is gone when the reel reports.
        // The rest is captured by reference, so these wrappers must not outlive this function's
        // locals.
        r->onBroke = [&, i](int rowsToRun) {
            t.broke.push_back({f.stage().timeNs(), i, rowsToRun});
            // The report must be passed on, since the next reel's stop is scheduled from it;
            // without this the later reels would not be told to stop.
            schedule[i](rowsToRun);
        };
    }
    t.tapNs = f.stage().timeNs();
    f.tapSprite(kSpin);
    // Runs until the last reel rests. The start of a reel has no callback here and is found by
    // polling, so it can be seen up to one frame late.
    while (g.machine_status[0] == 1) {
        for (int i = 0; i < 3; ++i)
            if (t.startNs[i] < 0 && g.reelAt(i)->isSpinning) t.startNs[i] = f.stage().timeNs();
        f.stage().runFrame(kMs);
    }
    // The callbacks go back before the function returns, because the wrappers refer to t and
    // schedule on this stack.
    for (int i = 0; i < 3; ++i) g.reelAt(i)->onBroke = schedule[i];
    EXPECT_TRUE(f.runUntilIdle());
    return t;
}

// Over 40 spins the waits are collected in sets, so the test checks both the bounds of the draws
// and that they really vary. Reels start 0, 200 and 400 ms after the tap, with 1.5 ms allowed for
// the 1 ms frames.
TEST(SpinTiming, StartsStaggeredAndStopsChained) {
    test::GameFixture f(5);
    std::set<int> firstWaits, extraRows;
    for (int spin = 0; spin < 40; ++spin) {
        const SpinTimes t = timeOneSpin(f);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(static_cast<double>(t.startNs[i] - t.tapNs) / kMs, 200.0 * i, 1.5)
                << "reel " << i;
        ASSERT_EQ(t.broke.size(), 3u);
        // The first stop is fixed a whole number of rows of 30 ms after the tap.
        const double firstRows = static_cast<double>(t.broke[0].ns - t.tapNs) / (30 * kMs);
        // A stop fixed 750 ms after the tap gives 750 / 30 = 25 rows. The tolerance of 0.05 row is
        // 1.5 ms, again a little over one frame.
        EXPECT_NEAR(firstRows, std::round(firstRows), 0.05);
        firstWaits.insert(static_cast<int>(std::lround(firstRows)));
        // Each next stop follows the rows the last reel still had to run plus a few more.
        for (int i = 0; i < 2; ++i) {
            // Stops are fixed from the first reel to the last, so the position in the list must
            // equal the reel index.
            EXPECT_EQ(t.broke[i].reel, i);
            const int d = t.broke[i].rowsToRun;
            // If the reel reported 3 rows to run and the next stop was fixed 300 ms later, that is
            // 10 rows, less 3, so 7 extra rows.
            const double rows =
                static_cast<double>(t.broke[i + 1].ns - t.broke[i].ns) / (30 * kMs) - d;
            EXPECT_NEAR(rows, std::round(rows), 0.05);
            extraRows.insert(static_cast<int>(std::lround(rows)));
        }
    }
    EXPECT_GE(*firstWaits.begin(), 20);
    EXPECT_LE(*firstWaits.rbegin(), 29);
    EXPECT_GE(firstWaits.size(), 6u);  // drawn, not fixed
    // The sets must be equal, so all three values have to turn up in the 80 samples and no other
    // may.
    EXPECT_EQ(extraRows, (std::set<int>{5, 6, 7}));
}

// --- The generator's draws --------------------------------------------------------------

// The draws one spin makes, replayed on a generator with the game's seed: the streak, three
// stops, the reel clip (only with sound), the first stop's wait, the two extra row counts
// and, after a win, the review draw.
struct DrawReplay {
    explicit DrawReplay(std::uint32_t seed) : rng(seed) {}
    Random rng;
    // Kept as a member so that the streak, like the generator, lasts from one spin to the next.
    int lucky_timer = 0;

    // The credit passed in is what is left after the bet. The chance is chosen before the stops,
    // and the stops are drawn in reel order; changing that order would give the draws to the wrong
    // uses.
    std::vector<int> stops(int spin_count, int credit, int bet) {
        const int a = rules::chooseFullStripChance(lucky_timer, spin_count, credit, bet, rng);
        std::vector<int> e;
        for (int i = 0; i < 3; ++i) e.push_back(rules::drawStop(a, rules::STRIP_LENGTH, rng));
        return e;
    }
    // The results are thrown away, as the calls serve to move the generator as far as the game's
    // has moved. With the sound off, or after a loss, the matching draw is left out; one draw too
    // many or too few would shift all later spins.
    void restOfSpin(bool sound, int clips, bool won) {
        if (sound) rng.range(0, clips);
        // The upper end is excluded, so this gives 20 to 29, the range of first waits the timing
        // test accepts.
        rng.range(20, 30);
        rng.range(5, 8);
        rng.range(5, 8);
        if (won) rng.range(0, 100);
    }
};

struct DrawCase {
    const char* what;
    const char* isSound;
};

class Draws : public ::testing::TestWithParam<DrawCase> {};

TEST_P(Draws, FollowTheSpinsOrder) {
    test::GameFixture f(42);
    restartWith(f, {{"isSound", GetParam().isSound}});
    Game& g = f.game();
    // The seed equals the fixture's, and the replay lines up only if the restarted game has drawn
    // nothing before its first tap.
    DrawReplay replay(42);
    for (int spin = 0; spin < 12; ++spin) {
        // Worked out before the tap, while g.credit still holds the bet, hence the subtraction.
        // The loop index can stand for the spin count because an empty store starts at 0 and each
        // finished spin adds one.
        const std::vector<int> expected = replay.stops(spin, g.credit - g.bet, g.bet);
        f.tapSprite(kSpin);
        // The stops are known as soon as the tap is handled. A mismatch ends the test, since the
        // two generators would no longer be in step.
        ASSERT_EQ(g.reel_index[0], expected) << "spin " << spin;
        ASSERT_TRUE(f.runUntilIdle());
        // This waits for the idle game because g.win decides whether the review draw was made.
        replay.restOfSpin(g.isSound, static_cast<int>(g.reelSound.size()), g.win > 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Sound, Draws,
                         ::testing::Values(DrawCase{"sound on", "True"},
                                           DrawCase{"sound off", "False"}),
                         test::caseName<DrawCase>);

// The first three spins see 0, 1 and 2, the number of spins finished before them. The value 70 is
// then written behind the game's back, and a counter kept in memory would miss it.
TEST(SpinCount, IsReadFromTheStoreAtEachSpinStart) {
    test::GameFixture f;
    Game& g = f.game();
    for (int spin = 0; spin < 3; ++spin) {
        f.tapSprite(kSpin);
        EXPECT_EQ(g.spin_count, spin);
        ASSERT_TRUE(f.runUntilIdle());
    }
    f.app->store().SetInt("SpinCount", 70);
    f.tapSprite(kSpin);
    EXPECT_EQ(g.spin_count, 70);
}

// --- The low-credit streak at its boundary ----------------------------------------------

struct LowCreditCase {
    const char* what;
    const char* storedCredit;  // the bet of 3 is taken before the decision
    bool streak;
};

class LowCredit : public ::testing::TestWithParam<LowCreditCase> {};

// Both cases use the same seed and spin count, so the stored credit alone decides the outcome. A
// lucky_timer above zero right after the tap means a streak has begun.
TEST_P(LowCredit, StartsAStreakBelowTenBetsAfterTheBet) {
    test::GameFixture f(2);
    restartWith(f, {{"Credit", GetParam().storedCredit}, {"SpinCount", "80"}});
    f.tapSprite(kSpin);
    ASSERT_TRUE(f.game().isSpinning);
    EXPECT_EQ(f.game().lucky_timer > 0, GetParam().streak) << f.game().lucky_timer;
}

// The limit is 10 * 3 = 30 credits left: 32 - 3 = 29 is below it and starts a streak, while 33 - 3
// = 30 is not below it.
INSTANTIATE_TEST_SUITE_P(Boundary, LowCredit,
                         ::testing::Values(LowCreditCase{"29 left starts one", "32", true},
                                           LowCreditCase{"exactly 10 bets left starts none", "33",
                                                         false}),
                         test::caseName<LowCreditCase>);

// --- A spin during the count-up ---------------------------------------------------------

// Plays spins until one wins and its reels are at rest; the count-up is then running.
void spinUntilCounting(test::GameFixture& f) {
    Game& g = f.game();
    // The cap keeps a run without wins from looping for ever.
    for (int spin = 0; spin < 200; ++spin) {
        f.tapSprite(kSpin);
        while (g.machine_status[0] == 1) f.stage().runTargetFrame();
        // A loss ends the spin as the reels come to rest, so a win with isSpinning still set means
        // the count-up is on.
        if (g.win > 0 && g.isSpinning) return;
        ASSERT_TRUE(f.runUntilIdle());
    }
    // FAIL and ASSERT leave just this helper, not the calling test, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    FAIL() << "no winning spin found";
}

TEST(CountUp, NoSpinOrBetChangeStartsWhileTheWinIsCountedIn) {
    test::GameFixture f(3);
    Game& g = f.game();
    ASSERT_NO_FATAL_FAILURE(spinUntilCounting(f));
    f.stage().runTargetFrame();
    // Without a number still counting, the taps below would meet an idle game and the test would
    // prove nothing.
    ASSERT_FALSE(g.creditNumber()->idle());
    const int credit = g.credit;
    const std::vector<int> stops = g.reel_index[0];
    // Cleared so that the button sounds counted at the end can come only from the refused taps.
    f.audio->clear();
    for (const char* button : {kSpin, "Images/bt_betmax", "Images/bt_betone"}) {
        f.tapSprite(button);
        EXPECT_TRUE(g.isSpinning) << button;
        EXPECT_EQ(g.credit, credit) << button;
        EXPECT_EQ(g.reel_index[0], stops) << button;
        EXPECT_FALSE(g.reelAt(0)->isSpinning) << button;
    }
    EXPECT_EQ(g.bet, 3);
    EXPECT_EQ(f.audio->countOneShots("Sounds/button"), 0);
    ASSERT_TRUE(f.runUntilIdle());
    // g.credit already holds the win when counting starts; just the displayed number lags behind,
    // and it must end on the same value.
    EXPECT_EQ(g.creditNumber()->_current, g.credit);
}

// --- GetWin's bookkeeping ---------------------------------------------------------------

struct GetWinCase {
    const char* what;
    // Indexed by reel first and then by row, with row 1 as the payline in the cases below.
    rules::Window window;
    int paylines;
    int bet;
    int calls;  // evaluations in a row: each adds its total to the win
    int total;
    std::vector<int> types;
    std::vector<int> rows;  // the rows of every evaluated payline
};

class GetWinBookkeeping : public ::testing::TestWithParam<GetWinCase> {};

// GetWin returns the total of one call and also adds it to g.win. The types and rows must describe
// the latest call alone, so calling twice must not make them longer.
TEST_P(GetWinBookkeeping, AddsToWinAndReportsEveryPayline) {
    const GetWinCase& c = GetParam();
    test::GameFixture f;
    Game& g = f.game();
    std::array<Slot<std::vector<int>>, 3> items;
    for (int r = 0; r < 3; ++r) items[r] = std::vector<int>(c.window[r].begin(), c.window[r].end());
    std::vector<Slot<std::vector<int>>> rows(static_cast<std::size_t>(c.paylines));
    // One entry long in all cases, although the two-payline case expects {3, 3}, so GetWin has to
    // size it itself.
    std::vector<int> types(1, 0);
    ASSERT_EQ(g.win, 0);
    for (int call = 0; call < c.calls; ++call)
        EXPECT_EQ(g.spin().GetWin(items, rows, types, c.paylines, c.bet), c.total);
    EXPECT_EQ(g.win, c.calls * c.total);
    EXPECT_EQ(types, c.types);
    ASSERT_EQ(rows.size(), c.types.size());
    for (const auto& slot : rows) {
        // The slots start empty, and a loss must still fill its slot, with -1 for each reel.
        ASSERT_TRUE(slot.has_value());
        EXPECT_EQ(*slot, c.rows);
    }
}

// Pays scale with the bet and add up over paylines: the first case pays 6 per call at bet 3, so
// two calls leave 12 in the win, and three 2s pay 60 on each of two paylines, 120 in all. A row of
// -1 means the reel has no part in the win.
INSTANTIATE_TEST_SUITE_P(Cases, GetWinBookkeeping,
                         ::testing::Values(GetWinCase{"adds to an earlier win",
                                                      {{{0, 1, 0}, {0, 2, 0}, {0, 3, 0}}},
                                                      1,
                                                      3,
                                                      2,
                                                      6,
                                                      {9},
                                                      {1, -1, -1}},
                                           GetWinCase{"two paylines pay twice",
                                                      {{{0, 2, 0}, {0, 2, 0}, {0, 2, 0}}},
                                                      2,
                                                      1,
                                                      1,
                                                      120,
                                                      {3, 3},
                                                      {1, 1, 1}},
                                           GetWinCase{"cherries off the payline report their rows",
                                                      {{{0, 0, 1}, {0, 2, 0}, {1, 0, 0}}},
                                                      1,
                                                      2,
                                                      1,
                                                      10,
                                                      {8},
                                                      {2, -1, 0}},
                                           GetWinCase{"cherry on every reel reports each row",
                                                      {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
                                                      1,
                                                      1,
                                                      1,
                                                      80,
                                                      {2},
                                                      {0, 1, 2}},
                                           GetWinCase{"a loss reports no rows",
                                                      {{{0, 2, 0}, {0, 3, 0}, {0, 4, 0}}},
                                                      1,
                                                      3,
                                                      1,
                                                      0,
                                                      {100},
                                                      {-1, -1, -1}}),
                         test::caseName<GetWinCase>);

// --- Sounds -----------------------------------------------------------------------------

struct EndSoundCase {
    const char* what;
    int win;
    const char* clip;
    const char* other;
    float volume;
};

class EndSound : public ::testing::TestWithParam<EndSoundCase> {};

// Starts a spin on a known result and calls StopSpin directly, with no frames run, so the end
// sound is heard without the timing of the reels.
TEST_P(EndSound, PlaysAtItsVolume) {
    const EndSoundCase& c = GetParam();
    test::GameFixture f;
    Game& g = f.game();
    // Result 9 is the single cherry, which pays 6 at bet 3, and 100 is a loss.
    ASSERT_TRUE(test::beginSpinOn(g.spin(), c.win > 0 ? 9 : 100, 3));
    ASSERT_EQ(g.win, c.win);
    // Drops the sounds made so far, so that what is counted comes from StopSpin.
    f.audio->clear();
    g.StopSpin();
    int played = 0;
    for (const auto& e : f.audio->events()) {
        if (e.kind != RecordingAudio::Kind::OneShot) continue;
        EXPECT_NE(e.clip, c.other);
        if (e.clip == c.clip) {
            ++played;
            EXPECT_FLOAT_EQ(e.volume, c.volume);
        }
    }
    EXPECT_EQ(played, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Results, EndSound,
    ::testing::Values(EndSoundCase{"win at three tenths", 6, "Sounds/win", "Sounds/lose", 0.3f},
                      EndSoundCase{"loss at full volume", 0, "Sounds/lose", "Sounds/win", 1.0f}),
    test::caseName<EndSoundCase>);

// What sounded: the one-shots and clips, leaving out the stops of the source's own clip.
std::vector<RecordingAudio::Event> sounded(const RecordingAudio& audio) {
    // The events are copied in order, so the result stays usable after the recorder is cleared.
    std::vector<RecordingAudio::Event> out;
    for (const auto& e : audio.events())
        if (e.kind != RecordingAudio::Kind::Stop) out.push_back(e);
    return out;
}

// A delayed sound is recorded as a Clip on the source, an undelayed one as a OneShot. The first
// check at 0.45 s must find silence; by 0.55 s exactly one sound must have played.
TEST(PlaySound, ADelayPlaysTheClipOnTheSourceLater) {
    test::GameFixture f;
    Game& g = f.game();
    f.audio->clear();
    const std::int64_t asked = f.stage().timeNs();
    g.PlaySound(g.winSound, 0.3f, 0.5f);
    f.run(0.45);
    EXPECT_TRUE(sounded(*f.audio).empty());
    f.run(0.1);
    const auto later = sounded(*f.audio);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].kind, RecordingAudio::Kind::Clip);
    EXPECT_EQ(later[0].clip, "Sounds/win");
    EXPECT_GE(later[0].timeNs - asked, 500 * kMs);
    // The clip can start only on a frame, so up to 20 ms beyond the half second is allowed.
    EXPECT_LT(later[0].timeNs - asked, 520 * kMs);

    f.audio->clear();
    g.PlaySound(g.stopSound, 0.6f, 0);
    // No frame has run since the call, so a delay of 0 must play within the call itself.
    const auto now = sounded(*f.audio);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].kind, RecordingAudio::Kind::OneShot);
    EXPECT_FLOAT_EQ(now[0].volume, 0.6f);
}

// --- What one spin shows and sounds -----------------------------------------------------

// A spin after a win shows 0 winnings while the reels run, and every sound of a spin plays at
// full volume except the win sound.
TEST(SpinShows, ZeroWinningsWhileTheReelsRunAndEachSoundAtItsVolume) {
    test::GameFixture f(3);
    Game& g = f.game();
    ASSERT_NO_FATAL_FAILURE(spinUntilCounting(f));
    ASSERT_TRUE(f.runUntilIdle());
    // The last winnings must be above zero, or the 0 expected after the tap would prove nothing.
    ASSERT_NE(g.winNumber()->text, "0");
    f.audio->clear();
    f.tapSprite(kSpin);
    EXPECT_EQ(g.winNumber()->text, "0");
    ASSERT_TRUE(f.runUntilIdle());
    int stops = 0;
    for (const auto& e : sounded(*f.audio)) {
        // The count-up's credit sound and clips played on the source are outside the volume rule
        // checked here.
        if (e.kind != RecordingAudio::Kind::OneShot || e.clip == "Sounds/credit") continue;
        // The comparison adds 0 or 1, so the sum is the number of stop sounds, one for each reel.
        stops += e.clip == "Sounds/stop";
        EXPECT_FLOAT_EQ(e.volume, e.clip == "Sounds/win" ? 0.3f : 1.0f) << e.clip;
    }
    EXPECT_EQ(stops, 3);
}

// --- The review flag's key --------------------------------------------------------------

struct ReviewKeyCase {
    const char* what;
    const char* key;
    bool isReview;
};

class ReviewKey : public ::testing::TestWithParam<ReviewKeyCase> {};

// The flag is read under the key that carries the version. A "True" saved under the bare key is
// ignored, and the flag keeps its default of false.
TEST_P(ReviewKey, IsTheVersionedOne) {
    test::GameFixture f;
    restartWith(f, {{GetParam().key, "True"}});
    EXPECT_EQ(f.game().isReview, GetParam().isReview);
}

INSTANTIATE_TEST_SUITE_P(Keys, ReviewKey,
                         ::testing::Values(ReviewKeyCase{"versioned key", "isReview1.3.3", true},
                                           ReviewKeyCase{"key without version", "isReview", false}),
                         test::caseName<ReviewKeyCase>);

}  // namespace
}  // namespace plum
