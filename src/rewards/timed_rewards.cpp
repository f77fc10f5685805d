/*
 * Moves rewards between waiting and available. restore sets only the due instants; open and
 * refresh derive the flags from them, and collect sends a reward back to waiting.
 */
#include "rewards/timed_rewards.h"

#include <algorithm>

#include "rewards/span_text.h"

namespace plum {

void TimedRewards::restore(Ticks hourly, Ticks daily, Ticks video) {
    record_.due = {hourly, daily, video};
}

void TimedRewards::open(Ticks now) {
    record_.ticks = now;
    // Unlike refresh, this recomputes every flag, so it can also turn one off.
    for (int i = 0; i < COUNT; ++i) record_.available[i] = record_.due[i] < now;
}

bool TimedRewards::allAvailable() const {
    return std::all_of(record_.available.begin(), record_.available.end(),
                       [](bool a) { return a; });
}

bool TimedRewards::refreshDue(Ticks now) const {
    // Whole seconds are compared, so ticks 19,999,999 and 20,000,000 count as different seconds.
    // After the clock is set back, this stays false until it passes the last refresh.
    return !allAvailable() && record_.ticks / TICKS_PER_SECOND < now / TICKS_PER_SECOND;
}

std::array<bool, TimedRewards::COUNT> TimedRewards::refresh(Ticks now) {
    record_.ticks = now;
    std::array<bool, COUNT> became{};
    for (int i = 0; i < COUNT; ++i) {
        // Skipping rewards already available makes became report only changes.
        if (record_.available[i] || !(record_.due[i] < now)) continue;
        record_.available[i] = true;
        became[i] = true;
    }
    return became;
}

void TimedRewards::collect(int reward, Ticks nextDue) {
    record_.due[static_cast<std::size_t>(reward)] = nextDue;
    record_.available[static_cast<std::size_t>(reward)] = false;
}

std::string TimedRewards::countdown(int reward, Ticks remaining, const char* videoPrefix) {
    return reward == VIDEO ? videoPrefix + minutesCountdown(remaining) : hoursCountdown(remaining);
}

}  // namespace plum
