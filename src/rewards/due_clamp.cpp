#include "rewards/due_clamp.h"

namespace plum {

std::optional<Ticks> dueBroughtBack(Ticks due, Ticks now, Ticks interval) {
    // now + interval cannot overflow for any clock the game accepts (years 1 to 9999 in
    // ticks of 100 ns stay far below the range of the type).
    const Ticks latest = now + interval;
    if (due <= latest) return std::nullopt;
    return latest;
}

}  // namespace plum
