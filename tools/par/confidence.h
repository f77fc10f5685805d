#pragma once
// 95 % confidence intervals across players. The spins of one career depend on each other
// (the streak and the credit carry over), so each player is one independent observation:
// a ratio of sums such as pay / stake gets the ratio estimator's interval over players, and
// a share of players the Wilson score interval.
#include <cstdint>

#include "game/rules/fraction.h"

namespace plum::par {

// A figure and its interval; NaN where there is too little data to tell.
struct Estimate {
    double value;
    double low;
    double high;
};

// Sums over players of a pair (y, x) of whole numbers, whose ratio sum(y) / sum(x) is the
// figure. Kept in integers, so adding players in any order gives the same sums.
class RatioSums {
public:
    void add(std::int64_t y, std::int64_t x);  // both >= 0
    void merge(const RatioSums& other);
    Estimate estimate() const;
    std::uint64_t observations() const { return n_; }
    Uint128 denominatorSum() const { return x_; }
    bool operator==(const RatioSums&) const = default;

private:
    std::uint64_t n_ = 0;
    Uint128 y_ = 0, x_ = 0, yy_ = 0, xx_ = 0, xy_ = 0;
};

// Share of `trials` players for whom something held, with the Wilson interval.
Estimate proportionEstimate(std::uint64_t successes, std::uint64_t trials);

}  // namespace plum::par
