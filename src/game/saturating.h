#pragma once
// Credits and the winnings total are 32-bit; an overflow would be undefined and, saved,
// unreadable. Sums saturate at the largest 32-bit value instead.
#include <cstdint>
#include <limits>

namespace plum {

inline int saturatingAdd(int a, int b) {
    const std::int64_t sum = std::int64_t{a} + std::int64_t{b};
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

}  // namespace plum
