/*
 * Checks the slot machine's rules from the draw to the pay: the chance of a full-strip draw, the
 * stop drawn for a reel, the window of three rows around each stop, and the win read from that
 * window. Tables of cases cover the pays and the lucky streaks. The random rules run on a scripted
 * generator, so a case fixes both the values drawn and the ranges asked for, in order.
 */
#include "game/rules/machine.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "game/rules/random.h"
#include "support/case_name.h"

namespace {

using namespace plum::rules;

// A window from the three payline symbols, with the rows above and below blank unless given.
Window line(int a, int b, int c) {
    // A window is indexed by reel, then by row; row 1 is the payline.
    return {{{BLANK, a, BLANK}, {BLANK, b, BLANK}, {BLANK, c, BLANK}}};
}

// rows holds, for each reel, the row of the symbol that counts towards the win, or -1 where none
// does.
struct PayCase {
    const char* what;
    Window window;
    int bet;
    int type;
    int pay;
    std::array<int, 3> rows;
};

class PayTable : public ::testing::TestWithParam<PayCase> {};

TEST_P(PayTable, EvaluatesLine) {
    const PayCase& c = GetParam();
    const LineResult r = evaluateLine(c.window, c.bet);
    EXPECT_EQ(r.winType, c.type);
    EXPECT_EQ(r.pay, c.pay);
    EXPECT_EQ(r.rows, c.rows);
}

const std::array<int, 3> kLine{1, 1, 1};
const std::array<int, 3> kNone{-1, -1, -1};
// At this bet a base pay of 5 gives 500,000,000, which fits an int, while 80 gives 8,000,000,000,
// which does not.
constexpr int kHugeBet = 100000000;

// Line wins pay base x bet x 2 for each cherry standing in: cherry, seven, cherry at bet 3 is 60 x
// 3 x 4 = 720. Three cherries pay a fixed 1000, 2000 or 5000 at bets 1 to 3, and 1000 at other
// bets. The order of the rules decides, not the larger pay: cherry, cherry, seven would make 240
// on the line at bet 1, but a cherry showing on every reel comes first and pays 80.
INSTANTIATE_TEST_SUITE_P(
    Cases, PayTable,
    ::testing::Values(
        PayCase{"three cherries bet 1", line(1, 1, 1), 1, 1, 1000, kLine},
        PayCase{"three cherries bet 2", line(1, 1, 1), 2, 1, 2000, kLine},
        PayCase{"three cherries bet 3", line(1, 1, 1), 3, 1, 5000, kLine},
        PayCase{"three cherries bet 0", line(1, 1, 1), 0, 1, 1000, kLine},
        PayCase{"three cherries bet 4", line(1, 1, 1), 4, 1, 1000, kLine},
        PayCase{"three sevens", line(2, 2, 2), 1, 3, 60, kLine},
        PayCase{"cherry seven seven", line(1, 2, 2), 2, 3, 240, kLine},
        PayCase{"two cherries and a seven", line(1, 2, 1), 3, 3, 720, kLine},
        PayCase{"mixed bars", line(3, 4, 5), 1, 7, 5, kLine},
        PayCase{"cherry and mixed bars", line(1, 3, 4), 1, 7, 10, kLine},
        PayCase{"two cherries make three triple bars", line(1, 1, 3), 1, 4, 160, kLine},
        PayCase{"three double bars", line(4, 4, 4), 3, 5, 60, kLine},
        PayCase{"three single bars", line(5, 5, 5), 3, 6, 30, kLine},
        PayCase{"bet 5 scales line pays", line(5, 5, 5), 5, 6, 50, kLine},
        PayCase{"no win", line(2, 3, 4), 1, 100, 0, kNone},
        PayCase{"seven with bars loses", line(2, 3, 3), 2, 100, 0, kNone},
        PayCase{"one cherry on the line", line(1, 2, 3), 3, 9, 6, {1, -1, -1}},
        PayCase{"cherry on every reel", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 2, 2, 160, {0, 1, 2}},
        PayCase{"cherry off the line on two reels",
                {{{0, 0, 1}, {0, 2, 0}, {1, 0, 0}}},
                1,
                8,
                5,
                {2, -1, 0}},
        PayCase{"lowest cherry row is reported",
                {{{1, 0, 1}, {0, 2, 0}, {0, 3, 0}}},
                1,
                9,
                2,
                {0, -1, -1}},
        PayCase{"every-reel rule beats the line",
                {{{0, 1, 0}, {0, 1, 0}, {1, 2, 0}}},
                1,
                2,
                80,
                {1, 1, 0}},
        PayCase{"line rule beats the cherry count",
                {{{0, 1, 0}, {0, 2, 0}, {0, 2, 0}}},
                1,
                3,
                120,
                kLine},
        // A bet far beyond MAXBET: pays that fit stay exact, larger ones hold at the top of
        // the 32-bit range instead of wrapping round to a negative amount.
        PayCase{"huge bet three cherries", line(1, 1, 1), kHugeBet, 1, 1000, kLine},
        PayCase{"huge bet three single bars", line(5, 5, 5), kHugeBet, 6, 1000000000, kLine},
        PayCase{"huge bet triple bars with cherries", line(1, 1, 3), kHugeBet, 4, INT_MAX, kLine},
        PayCase{"huge bet mixed bars", line(3, 4, 5), kHugeBet, 7, 500000000, kLine},
        PayCase{"huge bet cherry every reel",
                {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
                kHugeBet,
                2,
                INT_MAX,
                {0, 1, 2}},
        PayCase{"huge bet one cherry", line(1, 2, 3), kHugeBet, 9, 200000000, {1, -1, -1}},
        PayCase{"largest bet three sevens", line(2, 2, 2), INT_MAX, 3, INT_MAX, kLine}),
    plum::test::caseName<PayCase>);

TEST(Window, WrapsAroundStripEnds) {
    EXPECT_EQ(windowOf(kStrips[0], 0), (ReelWindow{0, 1, 0}));
    // Row 0 is the position before the stop and row 2 the one after it, so stop 25 shows positions
    // 24, 25 and, past the strip's end, 0 with the cherry.
    EXPECT_EQ(windowOf(kStrips[0], 25), (ReelWindow{4, 0, 1}));
    EXPECT_EQ(windowOf(kStrips[2], 4), (ReelWindow{0, 2, 0}));
    const Window w = fillWindow(kStrips, {3, 7, 12});
    EXPECT_EQ(w[0], (ReelWindow{4, 0, 5}));
    EXPECT_EQ(w[1], (ReelWindow{4, 0, 2}));
    EXPECT_EQ(w[2], (ReelWindow{0, 4, 0}));
}

TEST(Strips, HoldTheDocumentedSymbolCounts) {
    for (const Strip& strip : kStrips) {
        EXPECT_EQ(strip[0], CHERRY);
        std::array<int, 6> count{};
        for (int p = 0; p < STRIP_LENGTH; ++p) {
            ++count[strip[p]];
            if (p % 2 == 1) {
                EXPECT_EQ(strip[p], BLANK);
            }
        }
        // Indexed by symbol: 13 blanks, one cherry and three of each line symbol make 26. The odd
        // positions already hold 13 blanks, so no even position is blank.
        EXPECT_EQ(count, (std::array<int, 6>{13, 1, 3, 3, 3, 3}));
    }
}

// A scripted generator: returns the queued values in order and records the ranges asked.
struct Scripted {
    explicit Scripted(std::vector<int> v) : values(std::move(v)) {}
    std::vector<int> values;
    std::vector<std::pair<int, int>> asked;
    std::size_t next = 0;
    int range(int lo, int hi) {
        asked.emplace_back(lo, hi);
        // at() throws once the script runs out, so a draw too many fails the test.
        return values.at(next++);
    }
};

struct StreakCase {
    const char* what;
    int lucky_timer, spin_count, credit, bet;
    std::vector<int> draws;
    int chance, timerAfter;
    std::vector<std::pair<int, int>> asked;
};

class Streak : public ::testing::TestWithParam<StreakCase> {};

TEST_P(Streak, DecidesChance) {
    const StreakCase& c = GetParam();
    Scripted rng(c.draws);
    int timer = c.lucky_timer;
    EXPECT_EQ(chooseFullStripChance(timer, c.spin_count, c.credit, c.bet, rng), c.chance);
    EXPECT_EQ(timer, c.timerAfter);
    EXPECT_EQ(rng.asked, c.asked);
}

// A new streak draws its length from 5 to 9, as the upper bound is exclusive, and this spin uses
// one up: 9 leaves 8. With fewer than 50 spins and under 1000 credits, a draw below 20 of 100
// starts it; otherwise a second draw of 1000 must be below 5. From 1000 credits the limit is 4,
// and at 5000 it is 3. The first spin and the low credit skip these draws.
INSTANTIATE_TEST_SUITE_P(
    Cases, Streak,
    ::testing::Values(
        StreakCase{"running streak counts down", 3, 10, 500, 3, {}, 60, 2, {}},
        StreakCase{"first spin starts one", 0, 0, 297, 3, {9}, 60, 8, {{5, 10}}},
        StreakCase{"low credit starts one", 0, 80, 25, 3, {5}, 60, 4, {{5, 10}}},
        StreakCase{
            "early spins 20 percent yes", 0, 49, 999, 1, {19, 7}, 60, 6, {{0, 100}, {5, 10}}},
        StreakCase{"early spins then half percent",
                   0,
                   49,
                   999,
                   1,
                   {20, 4, 5},
                   60,
                   4,
                   {{0, 100}, {0, 1000}, {5, 10}}},
        StreakCase{"early spins no", 0, 49, 999, 1, {20, 5}, 30, 0, {{0, 100}, {0, 1000}}},
        StreakCase{"later spins below 1000", 0, 50, 999, 1, {4, 5}, 60, 4, {{0, 1000}, {5, 10}}},
        StreakCase{"middle credit", 0, 50, 4999, 1, {4}, 30, 0, {{0, 1000}}},
        StreakCase{"middle credit yes", 0, 50, 1000, 1, {3, 6}, 60, 5, {{0, 1000}, {5, 10}}},
        StreakCase{"rich player yes at 2", 0, 50, 5000, 3, {2, 5}, 60, 4, {{0, 1000}, {5, 10}}},
        StreakCase{"rich player no at 3", 0, 50, 5000, 3, {3}, 30, 0, {{0, 1000}}},
        StreakCase{"early but rich skips the 20 percent", 0, 10, 1000, 1, {4}, 30, 0, {{0, 1000}}}),
    plum::test::caseName<StreakCase>);

// The first draw picks the full strip when below the chance: 29 does at 30, 30 does not. The
// second then picks the narrow range 2..24 when below 40, or else the wide range 1..25.
TEST(Stops, DrawsFollowTheirRanges) {
    Scripted full({29, 0});
    EXPECT_EQ(drawStop(30, 26, full), 0);
    EXPECT_EQ(full.asked, (std::vector<std::pair<int, int>>{{0, 100}, {0, 26}}));
    Scripted narrow({30, 39, 2});
    EXPECT_EQ(drawStop(30, 26, narrow), 2);
    EXPECT_EQ(narrow.asked, (std::vector<std::pair<int, int>>{{0, 100}, {0, 100}, {2, 25}}));
    Scripted wide({60, 40, 25});
    EXPECT_EQ(drawStop(60, 26, wide), 25);
    EXPECT_EQ(wide.asked, (std::vector<std::pair<int, int>>{{0, 100}, {0, 100}, {1, 26}}));
}

TEST(Stops, RestrictedDrawsNeverShowTheCherryOnTheLine) {
    plum::Random rng(99);
    std::set<int> seen;
    // Chance 0 rules out the full strip, so only the restricted ranges are used. Positions 1 and
    // 25 come from the wide range alone, about 2.4 % of draws each, so 5000 draws reach all 25
    // stops.
    for (int i = 0; i < 5000; ++i) seen.insert(drawStop(0, 26, rng));
    EXPECT_EQ(seen.count(0), 0u);
    EXPECT_EQ(seen.size(), 25u);
}

}  // namespace

namespace {

// The pay table a player is shown: every combination's example window wins exactly that
// combination, and at bet 1 pays what the machine pays for it.
TEST(PayTableForPlayers, EachCombinationsExampleWinsItsTypeAndPay) {
    const std::array<int, 9> payAtBetOne{1000, 80, 60, 40, 20, 10, 5, 5, 2};
    for (std::size_t i = 0; i < kPayTable.size(); ++i) {
        const Combination& c = kPayTable[i];
        EXPECT_EQ(c.winType, static_cast<int>(i) + 1) << "best first";
        // The example must hold no substituting cherry: one would double the pay, giving 120
        // instead of 60 for the sevens.
        const LineResult r = evaluateLine(exampleWindow(c), 1);
        EXPECT_EQ(r.winType, c.winType) << "combination " << i;
        EXPECT_EQ(r.pay, payAtBetOne[i]) << "combination " << i;
    }
}

}  // namespace
