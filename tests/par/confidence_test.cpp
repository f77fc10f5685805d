#include "par/confidence.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace plum::par;

constexpr double kZ = 1.959963984540054;

// Three players (y, x) = (1, 2), (3, 2), (2, 2): ratio 6 / 6 = 1; residuals y - x of -1, 1
// and 0 give a spread of 2, so the standard error is sqrt(2 x 3 / 2) / 6.
TEST(RatioSums, IntervalOfTheRatioEstimator) {
    RatioSums s;
    s.add(1, 2);
    s.add(3, 2);
    s.add(2, 2);
    const Estimate e = s.estimate();
    const double half = kZ * std::sqrt(3.0) / 6;
    EXPECT_DOUBLE_EQ(e.value, 1.0);
    EXPECT_NEAR(e.low, 1 - half, 1e-12);
    EXPECT_NEAR(e.high, 1 + half, 1e-12);
}

// Players of different weight: the pooled ratio is sum(y) / sum(x), not the mean of ratios.
TEST(RatioSums, PoolsOverPlayersAndMergesExactly) {
    RatioSums a, b, all;
    a.add(10, 100);
    b.add(5, 10);
    all.add(10, 100);
    all.add(5, 10);
    a.merge(b);
    EXPECT_EQ(a, all);
    EXPECT_DOUBLE_EQ(a.estimate().value, 15.0 / 110);
}

TEST(RatioSums, NoIntervalWithoutData) {
    RatioSums none;
    none.add(0, 0);
    EXPECT_TRUE(std::isnan(none.estimate().value));
    RatioSums one;
    one.add(3, 4);
    EXPECT_DOUBLE_EQ(one.estimate().value, 0.75);
    EXPECT_TRUE(std::isnan(one.estimate().low));
}

TEST(Proportion, WilsonInterval) {
    // 0 of 10: the interval is [0, z^2 / (n + z^2)].
    const Estimate none = proportionEstimate(0, 10);
    EXPECT_DOUBLE_EQ(none.value, 0.0);
    EXPECT_NEAR(none.low, 0.0, 1e-15);
    EXPECT_NEAR(none.high, kZ * kZ / (10 + kZ * kZ), 1e-12);
    // 50 of 100, from the textbook formula: 0.5 +- 0.0961... around a centre of 0.5.
    const Estimate half = proportionEstimate(50, 100);
    EXPECT_NEAR(half.low, 0.403831, 1e-6);
    EXPECT_NEAR(half.high, 0.596169, 1e-6);
    EXPECT_TRUE(std::isnan(proportionEstimate(0, 0).value));
}

}  // namespace
