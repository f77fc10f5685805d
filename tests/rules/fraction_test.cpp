/*
 * Checks exact fractions built on unsigned 128-bit integers: results are reduced to lowest terms,
 * and a result that cannot be held throws instead of wrapping. Too large a numerator or
 * denominator gives std::overflow_error; a negative difference or a zero denominator gives
 * std::domain_error.
 */
#include "game/rules/fraction.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using plum::par::Fraction;
using plum::par::Uint128;

TEST(Fraction, KeepsLowestTerms) {
    EXPECT_EQ(Fraction(6, 8), Fraction(3, 4));
    EXPECT_EQ(Fraction(0, 7), Fraction(0));
    EXPECT_EQ(Fraction(1, 6) + Fraction(1, 3), Fraction(1, 2));
    EXPECT_EQ(Fraction(3, 4) - Fraction(1, 4), Fraction(1, 2));
    EXPECT_EQ(Fraction(2, 3) * Fraction(9, 4), Fraction(3, 2));
    EXPECT_EQ(Fraction(2, 3) / Fraction(4, 9), Fraction(3, 2));
    // Zero must reduce to 0/1, or two zeros could compare unequal.
    EXPECT_EQ((Fraction(3, 4) - Fraction(3, 4)).denominator(), Uint128{1});
    EXPECT_EQ(toString(Fraction(10, 4)), "5/2");
}

TEST(Fraction, WorksNearThe128BitLimit) {
    // 2^64 squared is 2^128, one past the largest value: cancelling crosswise must keep
    // (2^64 / 3) x (3 / 2^64) representable.
    const Uint128 big = Uint128{1} << 64;
    EXPECT_EQ(Fraction(big, 3) * Fraction(3, big), Fraction(1));
    EXPECT_EQ(plum::par::toString(~Uint128{0}), "340282366920938463463374607431768211455");
    EXPECT_DOUBLE_EQ(static_cast<double>(Fraction(big, 3).toLongDouble()),
                     18446744073709551616.0 / 3);
}

TEST(Fraction, RefusesWhatItCannotRepresent) {
    const Uint128 big = Uint128{1} << 64;
    EXPECT_THROW(Fraction(big) * Fraction(big), std::overflow_error);
    // 2^64 and 2^64 + 1 share no factor, so the sum needs the denominator 2^128 + 2^64, which no
    // reduction can shrink.
    EXPECT_THROW(Fraction(1, big) + Fraction(1, big + 1), std::overflow_error);
    EXPECT_THROW(Fraction(1, 3) - Fraction(1, 2), std::domain_error);
    EXPECT_THROW(Fraction(1, 0), std::domain_error);
    EXPECT_THROW(Fraction(1) / Fraction(0), std::domain_error);
}

}  // namespace
