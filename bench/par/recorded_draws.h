#pragma once
// The random draws of a set of careers, recorded so that a bare loop can make exactly the
// same draws again without the rules around them: the benchmark's measure of what the
// generator alone costs.
#include <cstdint>
#include <vector>

#include "game/rules/random.h"

namespace plum::par {

class RecordedDraws {
  public:
    // Plays `players` careers of the simulator's settings and records every draw.
    RecordedDraws(std::uint32_t seed, std::uint64_t players, std::int64_t spins, int bet,
                  std::int64_t credit);

    std::uint64_t spins() const { return spins_; }  // spins the careers played
    std::size_t draws() const { return ranges_.size(); }

    // Makes the recorded draws again from each player's seed; returns a sum of them so that
    // the compiler cannot drop the work.
    std::uint64_t replay() const;

  private:
    struct Range {
        int lo, hi;
    };
    std::uint32_t seed_;
    std::uint64_t spins_ = 0;
    std::vector<Range> distinct_;         // the few ranges the rules draw from
    std::vector<std::uint8_t> ranges_;    // per draw, its index into distinct_: 1 byte, so the
                                          // replay reads little memory
    std::vector<std::size_t> playerEnd_;  // per player, one past its last draw
};

}  // namespace plum::par
