/*
 * Checks exact chances instead of sampled ones: outcomeChances runs a lambda against a
 * ScriptedRandom and gives a map from results to Fractions. The first test proves that tool on
 * hand-worked draws. The others apply it to chooseFullStripChance, once for the chance it returns
 * and once for the timer it sets.
 */
#include "game/rules/outcome_enumerator.h"

#include <gtest/gtest.h>

#include "game/rules/machine.h"

namespace {

using namespace plum::par;
namespace rules = plum::rules;

TEST(OutcomeChances, WeighsBranchesOfDifferentDepth) {
    // Half the time 10 at once; otherwise 10, 11 or 12 with a further draw.
    const auto chances = outcomeChances([](ScriptedRandom& rng) {
        const int empty = rng.range(5, 5);  // no draw: always 5
        return rng.range(0, 2) == 0 ? 2 * empty : 2 * empty + rng.range(0, 3);
    });
    // 10 is reached by two paths of different length, 1/2 + 1/2 * 1/3 = 2/3, while 11 and 12 get
    // 1/2 * 1/3 = 1/6 each.
    EXPECT_EQ(chances, (std::map<int, Fraction>{
                           {10, Fraction(2, 3)}, {11, Fraction(1, 6)}, {12, Fraction(1, 6)}}));
}

// The chance that a spin outside a streak starts one, by the state the spin is played in.
struct StartCase {
    const char* what;
    int spin_count;
    int credit;  // after the bet
    int bet;
    Fraction chance;
};

class StreakStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(StreakStart, HasTheStatedChance) {
    const StartCase& c = GetParam();
    const auto chances = outcomeChances([&](ScriptedRandom& rng) {
        // Declared inside the lambda so that each run starts outside a streak; the call changes
        // it.
        int timer = 0;
        return rules::chooseFullStripChance(timer, c.spin_count, c.credit, c.bet, rng);
    });
    const Fraction lucky = chances.count(rules::LUCKY_CHANCE) ? chances.at(rules::LUCKY_CHANCE) : 0;
    EXPECT_EQ(lucky, c.chance);
    EXPECT_EQ(lucky + (chances.count(rules::NORMAL_CHANCE) ? chances.at(rules::NORMAL_CHANCE) : 0),
              Fraction(1));
}

// Rows pair up around the limits: 49 and 50 spins, 999 and 1000 credit, 4999 and 5000 credit. 29
// is just under ten bets of 3.
INSTANTIATE_TEST_SUITE_P(
    States, StreakStart,
    ::testing::Values(StartCase{"first_spin", 0, 297, 3, Fraction(1)},
                      StartCase{"below_ten_bets", 80, 29, 3, Fraction(1)},
                      // 20 %, then 0.5 % of the other 80 %: 20.4 %.
                      StartCase{"early_and_below_1000", 49, 999, 1, Fraction(204, 1000)},
                      StartCase{"later_below_1000", 50, 999, 1, Fraction(5, 1000)},
                      StartCase{"early_but_1000", 10, 1000, 1, Fraction(4, 1000)},
                      StartCase{"below_5000", 50, 4999, 3, Fraction(4, 1000)},
                      StartCase{"from_5000", 50, 5000, 3, Fraction(3, 1000)}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(StreakLength, FourToEightFurtherSpinsEquallyLikely) {
    const auto timers = outcomeChances([](ScriptedRandom& rng) {
        int timer = 0;
        rules::chooseFullStripChance(timer, 0, 300, 3, rng);
        return timer;
    });
    // No entry for 0: with spin count 0 a streak is certain to start, so no path may leave the
    // timer unset.
    std::map<int, Fraction> expected;
    for (int t = 4; t <= 8; ++t) expected[t] = Fraction(1, 5);
    EXPECT_EQ(timers, expected);
}

}  // namespace
