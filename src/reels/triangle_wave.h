#pragma once
#include <cmath>

namespace plum {

// Tri(x) = 1 - |(x mod 2) - 1| for x >= 0: rises from 0 to 1 over [0, 1], falls back over [1, 2].
inline float Tri(float x) {
    return 1.0f - std::fabs(std::fmod(x, 2.0f) - 1.0f);
}

}  // namespace plum
