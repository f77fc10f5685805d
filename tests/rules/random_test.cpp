#include "game/rules/random.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace {

// The C++ standard fixes the engine's output: the 10000th output of a default-seeded
// 32-bit Mersenne Twister is 4123659995.
TEST(Random, EngineMatchesPublishedReference) {
    plum::Random rng;
    std::uint32_t value = 0;
    for (int i = 0; i < 10000; ++i) value = rng.next();
    EXPECT_EQ(value, 4123659995u);
}

// First outputs for seed 5489, as listed in the generator's reference output.
TEST(Random, FirstOutputsOfDefaultSeed) {
    plum::Random rng(5489u);
    const std::array<std::uint32_t, 3> expected{3499211612u, 581869302u, 3890346734u};
    for (auto e : expected) EXPECT_EQ(rng.next(), e);
}

TEST(Random, RangeStaysWithinBoundsAndCoversIt) {
    plum::Random rng(7);
    std::map<int, int> seen;
    for (int i = 0; i < 20000; ++i) {
        const int n = rng.range(-3, 4);
        ASSERT_GE(n, -3);
        ASSERT_LT(n, 4);
        ++seen[n];
    }
    EXPECT_EQ(seen.size(), 7u);
    for (auto [value, count] : seen) EXPECT_NEAR(count, 20000 / 7, 300) << value;
}

TEST(Random, EmptyRangeYieldsLowerBound) {
    plum::Random rng(1);
    EXPECT_EQ(rng.range(5, 5), 5);
    EXPECT_EQ(rng.range(5, 2), 5);
}

// The reduction is our own, so a seed must give this exact sequence everywhere.
TEST(Random, ReductionIsPinned) {
    plum::Random a(42), b(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.range(0, 26), b.range(0, 26));
    plum::Random c(5489u);
    // 3499211612 * 100 >> 32 = 81, 581869302 * 100 >> 32 = 13, 3890346734 * 100 >> 32 = 90
    EXPECT_EQ(c.range(0, 100), 81);
    EXPECT_EQ(c.range(0, 100), 13);
    EXPECT_EQ(c.range(0, 100), 90);
}

}  // namespace
