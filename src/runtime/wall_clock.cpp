/*
 * Turns a system-clock reading or a game-time difference into ticks. Whether gameTimeNs_ is empty
 * picks the mode in both now and set, and set changes just the state that its mode reads.
 */
#include "runtime/wall_clock.h"

#include <chrono>

namespace plum {

namespace {
// Ticks between 0001-01-01 and the Unix epoch.
constexpr Ticks kUnixEpochTicks = 621355968000000000LL;
}  // namespace

WallClock::WallClock() = default;

// Members initialise in declaration order, so gameTimeNs_ is already filled when refNs_ calls it.
WallClock::WallClock(Ticks utc, std::function<std::int64_t()> gameTimeNs)
    : gameTimeNs_(std::move(gameTimeNs)), base_(utc), refNs_(gameTimeNs_()) {}

Ticks WallClock::systemNow() {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return kUnixEpochTicks + ns / 100;
}

Ticks WallClock::now() const {
    if (!gameTimeNs_) return systemNow() + offset_;
    // The whole span is divided at once, so rounding never builds up: 250 ns gives 2 ticks.
    return base_ + (gameTimeNs_() - refNs_) / 100;
}

void WallClock::set(Ticks utc) {
    if (!gameTimeNs_) {
        offset_ = utc - systemNow();
        return;
    }
    base_ = utc;
    refNs_ = gameTimeNs_();
}

}  // namespace plum
