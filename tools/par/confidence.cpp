/*
 * Turns whole-number sums over players into a figure with its 95 % interval. RatioSums gathers the
 * count, the sums, the squares and the cross products in integers, and only estimate() goes over
 * to floating point. Shares of players take the separate Wilson formula.
 */
#include "par/confidence.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plum::par {

namespace {

constexpr long double kZ95 = 1.959963984540054L;  // two-sided 95 % normal quantile
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

Estimate around(long double value, long double halfWidth) {
    return {static_cast<double>(value), static_cast<double>(value - halfWidth),
            static_cast<double>(value + halfWidth)};
}

}  // namespace

void RatioSums::add(std::int64_t y, std::int64_t x) {
    // The sums are unsigned, so a negative argument would wrap to a huge value.
    const auto uy = static_cast<Uint128>(y);
    const auto ux = static_cast<Uint128>(x);
    ++n_;
    y_ += uy;
    x_ += ux;
    yy_ += uy * uy;
    xx_ += ux * ux;
    xy_ += uy * ux;
}

void RatioSums::merge(const RatioSums& o) {
    n_ += o.n_;
    y_ += o.y_;
    x_ += o.x_;
    yy_ += o.yy_;
    xx_ += o.xx_;
    xy_ += o.xy_;
}

Estimate RatioSums::estimate() const {
    if (x_ == 0) return {kNaN, kNaN, kNaN};
    const long double x = static_cast<long double>(x_);
    const long double r = static_cast<long double>(y_) / x;
    // One player gives a ratio but no spread, so only the bounds are NaN.
    if (n_ < 2) return {static_cast<double>(r), kNaN, kNaN};
    // Sum over players of (y - r x)^2, the spread of the players around the pooled ratio.
    const long double spread = static_cast<long double>(yy_) -
                               2 * r * static_cast<long double>(xy_) +
                               r * r * static_cast<long double>(xx_);
    const long double n = static_cast<long double>(n_);
    // Rounding can push a spread of zero slightly below it, and the square root would then be NaN.
    // For the pairs (1, 1) and (3, 1), r is 2, the spread 10 - 16 + 8 = 2 and the standard error
    // sqrt(2 * 2 / 1) / 2 = 1.
    const long double se = std::sqrt(std::max(spread, 0.0L) * n / (n - 1)) / x;
    return around(r, kZ95 * se);
}

Estimate proportionEstimate(std::uint64_t successes, std::uint64_t trials) {
    if (trials == 0) return {kNaN, kNaN, kNaN};
    const long double n = static_cast<long double>(trials);
    const long double p = static_cast<long double>(successes) / n;
    const long double z2 = kZ95 * kZ95;
    const long double scale = 1 + z2 / n;
    const long double centre = (p + z2 / (2 * n)) / scale;
    // The z2 term keeps the interval open at the extremes: 0 of 10 gives a range from 0 to about
    // 0.28.
    const long double half = kZ95 * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / scale;
    return {static_cast<double>(p), static_cast<double>(centre - half),
            static_cast<double>(centre + half)};
}

}  // namespace plum::par
