#include "par/career.h"

#include <gtest/gtest.h>

#include <deque>

#include "game/rules/random.h"
#include "par/stop_results.h"

namespace {

using namespace plum::par;
namespace rules = plum::rules;

// Answers queued draws in order and records the ranges asked.
struct ScriptedDraws {
    std::deque<int> answers;
    std::vector<std::pair<int, int>> asked;
    int range(int lo, int hi) {
        asked.emplace_back(lo, hi);
        const int v = answers.at(0);
        answers.pop_front();
        return v;
    }
};

Player playerWith(std::int64_t credit, int spin_count) {
    Player p;
    p.credit = credit;
    p.spin_count = spin_count;
    return p;
}

// The streak decision sees the credit after the bet: 32 - 3 = 29 is below 10 bets, so the
// streak starts without a chance draw; with 33 the 30 left needs R(0, 1000). Each reel then
// takes a narrow draw of position 2.
TEST(PlaySpin, TakesTheBetBeforeTheStreakDecision) {
    const WindowEvaluation bet3(3);
    ScriptedDraws low{{5, 99, 1, 2, 99, 1, 2, 99, 1, 2}, {}};
    Player poor = playerWith(32, 80);
    EXPECT_TRUE(playSpin(poor, bet3, low).inStreak);
    EXPECT_EQ(low.asked.front(), (std::pair{5, 10}));
    EXPECT_EQ(poor.lucky_timer, 4);

    ScriptedDraws enough{{999, 99, 1, 2, 99, 1, 2, 99, 1, 2}, {}};
    Player richer = playerWith(33, 80);
    EXPECT_FALSE(playSpin(richer, bet3, enough).inStreak);
    EXPECT_EQ(enough.asked.front(), (std::pair{0, 1000}));
}

// A new player's first spin starts a streak (spin count 0); stops drawn for reels 0, 1, 2
// in that order: 0 (cherry), 8 (seven on reel 1) and 12 (double bar on reel 2) is a cherry
// on one reel, 2 x bet; the credit is 300 - 3 + 6 and the spin is counted.
TEST(PlaySpin, DrawsReelsInOrderAndCreditsThePay) {
    ScriptedDraws draws{{5, 0, 0, 0, 8, 0, 12}, {}};
    Player p = playerWith(300, 0);
    const SpinOutcome spin = playSpin(p, WindowEvaluation(3), draws);
    EXPECT_EQ(draws.asked, (std::vector<std::pair<int, int>>{
                               {5, 10}, {0, 100}, {0, 26}, {0, 100}, {0, 26}, {0, 100}, {0, 26}}));
    EXPECT_EQ(spin.result.winType, 9);
    EXPECT_EQ(spin.result.pay, 6);
    EXPECT_TRUE(spin.inStreak);
    EXPECT_EQ(p.credit, 303);
    EXPECT_EQ(p.spin_count, 1);
}

struct ShortCase {
    const char* what;
    std::int64_t credit;
    int bet;
};

class RunsShort : public ::testing::TestWithParam<ShortCase> {};

TEST_P(RunsShort, WhenTheCreditCannotCoverTheBet) {
    plum::Random rng(1);
    const CareerTally t = playCareer(GetParam().credit, 100, WindowEvaluation(GetParam().bet), rng);
    EXPECT_TRUE(t.ranShort);
    EXPECT_EQ(t.spins, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunsShort,
                         ::testing::Values(ShortCase{"no_credit", 0, 1},
                                           ShortCase{"less_than_the_bet", 2, 3}),
                         [](const auto& info) { return std::string(info.param.what); });

// A streak lasts at least 5 spins and the first spin starts one, so the first 5 spins of
// every career run in a streak.
TEST(PlayCareer, FirstFiveSpinsRunInAStreak) {
    const StopResults bet1(1);
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        plum::Random rng(seed);
        const CareerTally t = playCareer(300, 5, bet1, rng);
        ASSERT_EQ(t.spins, 5);
        EXPECT_EQ(t.streakSpins, 5) << "seed " << seed;
        EXPECT_FALSE(t.ranShort);
    }
}

TEST(PlayCareer, TalliesAddUp) {
    plum::Random rng(7);
    const CareerTally t = playCareer(300, 2000, StopResults(2), rng);
    EXPECT_EQ(t.stake, 2 * t.spins);
    EXPECT_EQ(t.earlyStake, 2 * std::min<std::int64_t>(t.spins, kEarlySpins));
    EXPECT_LE(t.earlyPaid, t.paid);
    EXPECT_LE(t.hits, t.spins);
    // Nothing else moves credits, so the credit left is start - stake + paid.
    if (t.ranShort) {
        EXPECT_LT(300 - t.stake + t.paid, 2);
    } else {
        EXPECT_EQ(t.spins, 2000);
    }
}

// The simulator looks results up; the lookup must answer as the evaluation does.
TEST(StopResults, AgreeWithTheWindowEvaluationForEveryStop) {
    for (int bet = 1; bet <= rules::MAXBET; ++bet) {
        const StopResults table(bet);
        const WindowEvaluation window(bet);
        for (int e0 = 0; e0 < 26; ++e0)
            for (int e1 = 0; e1 < 26; ++e1)
                for (int e2 = 0; e2 < 26; ++e2) {
                    const StopResult a = table({e0, e1, e2});
                    const StopResult b = window({e0, e1, e2});
                    ASSERT_EQ(a.pay, b.pay) << e0 << " " << e1 << " " << e2;
                    ASSERT_EQ(a.winType, b.winType) << e0 << " " << e1 << " " << e2;
                }
    }
}

}  // namespace
