#include "game/rules/exact_analysis.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "game/rules/machine.h"

namespace {

using namespace plum::par;
namespace rules = plum::rules;

Fraction cube(const Fraction& x) {
    return x * x * x;
}

// One reel's stop chances worked out by hand, with p = a / 100: the full-strip draw gives
// every position p / 26; the restricted draws (1 - p) give 60 % to the wide range 1..25
// and 40 % to the narrow range 2..24.
struct HandReel {
    explicit HandReel(int a)
        : onLine(a, 2600),
          edge(onLine + Fraction(static_cast<Uint128>(100 - a) * 6, 100 * 10 * 25)),
          middle(edge + Fraction(static_cast<Uint128>(100 - a) * 4, 100 * 10 * 23)) {}
    Fraction onLine;  // position 0: the cherry on the payline
    Fraction edge;    // 1 and 25: the cherry just off the payline
    Fraction middle;  // each of 2..24: 12 symbols (3 of each line symbol) and 11 blanks
};

TEST(PositionChances, MatchTheDrawsWorkedOutByHand) {
    for (const int a : {rules::NORMAL_CHANCE, rules::LUCKY_CHANCE}) {
        const HandReel hand(a);
        const std::vector<Fraction> chances = positionChances(a, rules::STRIP_LENGTH);
        ASSERT_EQ(chances.size(), 26u);
        Fraction sum;
        for (int e = 0; e < 26; ++e) {
            const Fraction expected = e == 0              ? hand.onLine
                                      : e == 1 || e == 25 ? hand.edge
                                                          : hand.middle;
            EXPECT_EQ(chances[e], expected) << "a " << a << ", position " << e;
            sum = sum + chances[e];
        }
        EXPECT_EQ(sum, Fraction(1));
    }
    EXPECT_EQ(HandReel(30).onLine, Fraction(3, 260));
    EXPECT_EQ(HandReel(30).edge, Fraction(3, 260) + Fraction(21, 1250));
}

// The whole pay table worked out by hand from the strips' layout. Per reel: the cherry on
// the line (c), showing just off the line with a blank on it (2 edge positions), each line
// symbol on 3 middle positions (s = 3 m), and 11 middle blanks. A reel showing the cherry
// off the line has a blank on the line, so "cherry on every reel" needs no line symbol.
struct HandFigures {
    std::array<Fraction, 10> type;
    Fraction meanPay, meanSquare;

    HandFigures(int a, int bet) {
        const HandReel r(a);
        const Fraction c = r.onLine;
        const Fraction show = c + r.edge + r.edge;  // the reel shows the cherry
        const Fraction s = r.middle * 3;            // one line symbol on the line
        const Fraction bars = r.middle * 9;         // any of the three bars on the line
        const Fraction noShow = Fraction(1) - show;
        type[0] = cube(c);
        type[1] = cube(show) - cube(c);
        // Each line symbol is s or the cherry, not all cherries.
        for (int k = 2; k < 6; ++k) type[k] = cube(c + s) - cube(c);
        type[6] = cube(c + bars) - cube(c) - type[2] * 3;
        // The cherry counts lose what the line rules take first: two cherries on the line
        // with any line symbol, one cherry with two equal symbols or with two bars.
        type[7] = show * show * noShow * 3 - c * c * s * 4 * 3;
        type[8] = show * noShow * noShow * 3 - c * (s * s * 4 + bars * bars - s * s * 3) * 3;
        type[9] = Fraction(1);
        for (int k = 0; k < 9; ++k) type[9] = type[9] - type[k];

        // A line win of w cherries pays base x bet x 2^w: summing chance x 2^w (or 4^w for
        // the square) over w = 0..2 doubles (or quadruples) the cherry's term in the cube.
        const auto lineSum = [&](int f, const Fraction& symbols) {
            return cube(c * f + symbols) - cube(c * f);
        };
        const Uint128 b = static_cast<Uint128>(bet);
        const Uint128 top = bet == 2 ? 2000 : bet == 3 ? 5000 : 1000;
        meanPay = type[0] * top + type[1] * (80 * b) + lineSum(2, s) * ((60 + 40 + 20 + 10) * b) +
                  (lineSum(2, bars) - lineSum(2, s) * 3) * (5 * b) + type[7] * (5 * b) +
                  type[8] * (2 * b);
        meanSquare = type[0] * (top * top) + type[1] * (80 * b * 80 * b) +
                     lineSum(4, s) * ((3600 + 1600 + 400 + 100) * b * b) +
                     (lineSum(4, bars) - lineSum(4, s) * 3) * (25 * b * b) +
                     type[7] * (25 * b * b) + type[8] * (4 * b * b);
    }
};

class PayTableFigures : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(PayTableFigures, MatchTheHandComputation) {
    const auto [a, bet] = GetParam();
    const HandFigures hand(a, bet);
    const PayFigures f = analysePayTable(positionChances(a, rules::STRIP_LENGTH), a, bet);
    for (std::size_t t = 0; t < kWinTypes.size(); ++t)
        EXPECT_EQ(f.winTypeChance[t], hand.type[t]) << "win type " << kWinTypes[t];
    const Fraction perBet(1, static_cast<Uint128>(bet));
    EXPECT_EQ(f.rtp, hand.meanPay * perBet);
    EXPECT_EQ(f.hitFrequency, Fraction(1) - hand.type[9]);
    EXPECT_EQ(f.variance, (hand.meanSquare - hand.meanPay * hand.meanPay) * perBet * perBet);
}

INSTANTIATE_TEST_SUITE_P(ChancesAndBets, PayTableFigures,
                         ::testing::Combine(::testing::Values(30, 60), ::testing::Values(1, 2, 3)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return "full_strip_" + std::to_string(std::get<0>(info.param)) +
                                    "_percent_bet_" + std::to_string(std::get<1>(info.param));
                         });

TEST(PayTableFigures, ThreeCherriesOnThePayline) {
    // Only a full-strip draw reaches position 0: (a / 2600)^3.
    const MachineAnalysis m = analyseMachine();
    ASSERT_EQ(m.rows.size(), 6u);
    for (const PayFigures& f : m.rows) {
        const Fraction cherry(static_cast<Uint128>(f.fullStripChance), 2600);
        EXPECT_EQ(f.winTypeChance[0], cube(cherry));
    }
    EXPECT_EQ(m.rows[0].winTypeChance[0], Fraction(27, 17576000));
    // The figures the studio quotes, to 12 digits.
    EXPECT_NEAR(m.rows[0].rtp.toLongDouble(), 1.07368303616, 5e-12);
    EXPECT_NEAR(m.rows[0].stddev(), 5.57832213026, 5e-11);
    EXPECT_NEAR(m.rows[5].rtp.toLongDouble(), 1.43147477234, 5e-12);
}

}  // namespace
