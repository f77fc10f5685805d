#pragma once
// Due instants kept from a run whose clock was far ahead. Collecting a reward sets its next
// due instant to the collection time plus its interval, so a kept instant further ahead than
// one interval from now can only come from a clock that has since been set back; left as
// it is, it would lock the reward for the whole difference.
#include <optional>

#include "runtime/date_time.h"

namespace plum {

// The due instant brought back to `now + interval` when it lies further ahead than that;
// none when it is within the interval (it is kept as it is, never made earlier).
std::optional<Ticks> dueBroughtBack(Ticks due, Ticks now, Ticks interval);

}  // namespace plum
