#include "game/rules/outcome_enumerator.h"

#include <cassert>

namespace plum::par {

int ScriptedRandom::range(int lo, int hi) {
    if (hi <= lo) return lo;
    const std::int64_t size = std::int64_t{hi} - lo;
    if (depth_ == script_.size()) script_.push_back({0, size});
    // A deterministic function asks the same range at the same point of the same sequence.
    assert(script_[depth_].size == size && "the enumerated function must depend only on its draws");
    sequenceCount_ = checkedMul(sequenceCount_, static_cast<Uint128>(size));
    return static_cast<int>(lo + script_[depth_++].offset);
}

bool ScriptedRandom::nextSequence() {
    // Count up like an odometer whose last wheel is the run's last draw; a wheel that runs
    // over drops off, and the draws after a changed answer are asked afresh.
    depth_ = 0;
    sequenceCount_ = 1;
    while (!script_.empty()) {
        Draw& last = script_.back();
        if (++last.offset < last.size) return true;
        script_.pop_back();
    }
    return false;
}

}  // namespace plum::par
