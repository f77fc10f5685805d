#pragma once
// The game's random source: the 32-bit Mersenne Twister (std::mt19937, whose output sequence
// the C++ standard fixes) with a range reduction of our own, so that a seed gives the same
// game on every standard library. std::uniform_int_distribution is not used: its mapping
// from engine output to a range differs between implementations.
#include <cstdint>
#include <random>

namespace plum {

class Random {
public:
    explicit Random(std::uint32_t seed = 5489u) : engine_(seed) {}

    void seed(std::uint32_t s) { engine_.seed(s); }

    // Next raw 32-bit output of the engine.
    std::uint32_t next() { return static_cast<std::uint32_t>(engine_()); }

    // R(lo, hi): a uniform integer n with lo <= n < hi. An empty range yields lo.
    int range(int lo, int hi) {
        if (hi <= lo) return lo;
        const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(hi) -
                                                              static_cast<std::int64_t>(lo));
        return static_cast<int>(static_cast<std::int64_t>(lo) + below(span));
    }

    // Uniform in [0, span) for span >= 1, by multiply-and-shift with rejection of the
    // few low products that would bias the result (Lemire's method).
    std::uint32_t below(std::uint32_t span) {
        std::uint64_t product = std::uint64_t{next()} * span;
        auto low = static_cast<std::uint32_t>(product);
        if (low < span) {
            const std::uint32_t threshold = (0u - span) % span;
            while (low < threshold) {
                product = std::uint64_t{next()} * span;
                low = static_cast<std::uint32_t>(product);
            }
        }
        return static_cast<std::uint32_t>(product >> 32);
    }

private:
    std::mt19937 engine_;
};

}  // namespace plum
