#pragma once
// The constant text form of a time span, which the reward countdowns cut their figures from:
// an optional "-", whole days and "." only from one day on, then hh:mm:ss, then "." and
// seven digits of 100 ns ticks only when the span is not a whole number of seconds.
//   4 h             -> "04:00:00"
//   4 h - 1 tick    -> "03:59:59.9999999"
//   1 d 2 h 3 min   -> "1.02:03:00"
#include <string>

#include "runtime/date_time.h"

namespace plum {

std::string formatSpan(Ticks span);

// The countdown of the hourly and daily rows: the first 8 characters ("03:59:59", or
// "1.02:03:" from a day on).
std::string hoursCountdown(Ticks remaining);
// The countdown figures of the video row: the 5 characters from index 3 ("04:59").
std::string minutesCountdown(Ticks remaining);

}  // namespace plum
