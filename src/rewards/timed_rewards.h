#pragma once
// The three timed rewards' state (hourly, daily, video, in that order): when each is next
// due, whether it may be collected, and the time of the last refresh, all UTC ticks of
// 100 ns. A waiting reward becomes available at the first refresh strictly after its due
// instant; collecting it makes it wait for the next one. The record's hourly, daily, video,
// ticks, isHourly, isDaily and isVideoReady are read from here and written nowhere else.
#include <array>
#include <cstdint>
#include <string>

#include "runtime/date_time.h"

namespace plum {

class TimedRewards {
public:
    static constexpr int COUNT = 3;
    static constexpr int VIDEO = 2;

    struct Record {
        std::array<Ticks, COUNT> due{};
        std::array<bool, COUNT> available{};
        std::int64_t ticks = 0;  // the last refresh
    };
    const Record& record() const { return record_; }

    // The saved due instants, at start.
    void restore(Ticks hourly, Ticks daily, Ticks video);
    // The state when the free-credits popup is built: refreshed at `now`, each reward due
    // strictly before it available.
    void open(Ticks now);

    bool allAvailable() const;
    // Once per wall-clock second while one still waits.
    bool refreshDue(Ticks now) const;
    // Refreshes at `now`; which rewards became available with it.
    std::array<bool, COUNT> refresh(Ticks now);
    // Collected: it waits for `nextDue`.
    void collect(int reward, Ticks nextDue);

    // The countdown text for `remaining` ticks: hh:mm:ss (or d.hh:mm: from a day on) for the
    // hourly and daily rewards, `videoPrefix` and mm:ss for the video.
    static std::string countdown(int reward, Ticks remaining, const char* videoPrefix);

private:
    Record record_;
};

}  // namespace plum
