#pragma once
// The wall clock in UTC ticks of 100 ns since 0001-01-01T00:00:00Z. Reward times are
// compared in these ticks. It follows the system clock, or, when driven by the game clock
// (headless and tests), starts at a set instant and advances exactly with game time.
#include <cstdint>
#include <functional>

namespace plum {

using Ticks = std::int64_t;

class WallClock {
public:
    // Follows the system clock.
    WallClock();
    // Starts at `utc` and advances with `gameTimeNs()` from now on.
    WallClock(Ticks utc, std::function<std::int64_t()> gameTimeNs);

    Ticks now() const;
    // Sets the current instant; the clock goes on from there in its own mode.
    void set(Ticks utc);

    static Ticks systemNow();

private:
    std::function<std::int64_t()> gameTimeNs_;  // empty: follow the system clock
    Ticks base_ = 0;                            // the instant at the reference point
    std::int64_t refNs_ = 0;                    // game time at the reference point
    Ticks offset_ = 0;                          // system mode: added to the system clock
};

}  // namespace plum
