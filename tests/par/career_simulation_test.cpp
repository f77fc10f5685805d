#include "par/career_simulation.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "game/rules/exact_analysis.h"

namespace {

using namespace plum::par;

SimulationSettings smallRun(unsigned threads) {
    SimulationSettings s;
    s.players = 333;  // not a multiple of the block of players a thread takes
    s.spins = 400;
    s.bet = 3;
    s.credit = 60;  // low enough that some players run short
    s.seed = 12345;
    s.threads = threads;
    return s;
}

TEST(SimulateCareers, SameFiguresAtAnyThreadCount) {
    const SimulationTally one = simulateCareers(smallRun(1));
    EXPECT_EQ(one.players, 333u);
    EXPECT_GT(one.ranShort, 0u);
    EXPECT_LT(one.ranShort, 333u);
    for (const unsigned threads : {2u, 3u, 8u}) EXPECT_EQ(simulateCareers(smallRun(threads)), one);
}

TEST(SimulateCareers, TheSeedChoosesTheStreams) {
    SimulationSettings other = smallRun(2);
    other.seed = 12346;
    EXPECT_NE(simulateCareers(other), simulateCareers(smallRun(2)));
    // Player n's career is the same whether it is played alone or in a run.
    const SimulationSettings s = smallRun(1);
    const StopResults results(s.bet);
    SimulationTally alone;
    for (std::uint64_t p = 0; p < s.players; ++p) alone.add(playPlayer(s, results, p));
    EXPECT_EQ(alone, simulateCareers(smallRun(4)));
}

TEST(PlayerSeed, DistinctForNeighbouringPlayers) {
    std::unordered_set<std::uint32_t> seeds;
    for (std::uint64_t p = 0; p < 200000; ++p) seeds.insert(playerSeed(1, p));
    EXPECT_EQ(seeds.size(), 200000u);
}

// Careers of one spin are single spins of new players, always in a streak: the realised
// figures must agree with the exact ones at the streak's full-strip chance, within four
// standard errors (a fixed seed, so the check cannot flicker).
TEST(SimulateCareers, OneSpinCareersAgreeWithTheExactFigures) {
    SimulationSettings s;
    s.players = 400000;
    s.spins = 1;
    s.bet = 1;
    s.seed = 2024;
    s.threads = 4;
    const SimulationTally t = simulateCareers(s);
    EXPECT_EQ(t.spins(), s.players);
    EXPECT_EQ(t.streakShare.estimate().value, 1.0);

    const PayFigures exact = analysePayTable(positionChances(60, 26), 60, 1);
    const auto expectNear = [](const Estimate& e, const Fraction& f) {
        const double standardError = (e.high - e.low) / (2 * 1.959963984540054);
        EXPECT_NEAR(e.value, static_cast<double>(f.toLongDouble()), 4 * standardError);
    };
    expectNear(t.hitFrequency.estimate(), exact.hitFrequency);
    expectNear(t.rtp.estimate(), exact.rtp);
    EXPECT_EQ(t.rtpEarly, t.rtp);
}

}  // namespace
