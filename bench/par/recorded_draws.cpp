/*
 * Plays each career once through a generator that logs the ranges asked for, then stores the log
 * compactly as byte indices into a table of distinct ranges. Replaying reseeds per player and asks
 * for the same ranges in the same order, which repeats the draws without the rules.
 */
#include "recorded_draws.h"

#include <algorithm>
#include <stdexcept>

#include "par/career.h"
#include "par/career_simulation.h"
#include "par/stop_results.h"

namespace plum::par {

namespace {

// Passes draws through to the game's generator and notes each range asked.
class RecordingRandom {
public:
    RecordingRandom(std::uint32_t seed, std::vector<std::pair<int, int>>& log)
        : rng_(seed), log_(log) {}
    int range(int lo, int hi) {
        log_.emplace_back(lo, hi);
        return rng_.range(lo, hi);
    }

private:
    Random rng_;
    // Held by reference, so the log must outlive this object.
    std::vector<std::pair<int, int>>& log_;
};

}  // namespace

RecordedDraws::RecordedDraws(std::uint32_t seed, std::uint64_t players, std::int64_t spins, int bet,
                             std::int64_t credit)
    : seed_(seed) {
    const StopResults results(bet);
    std::vector<std::pair<int, int>> log;
    for (std::uint64_t p = 0; p < players; ++p) {
        log.clear();
        RecordingRandom rng(playerSeed(seed, p), log);
        spins_ += static_cast<std::uint64_t>(playCareer(credit, spins, results, rng).spins);
        for (const auto& [lo, hi] : log) {
            auto it = std::find_if(distinct_.begin(), distinct_.end(),
                                   [&](const Range& r) { return r.lo == lo && r.hi == hi; });
            if (it == distinct_.end()) it = distinct_.insert(distinct_.end(), {lo, hi});
            // Checked before the cast below: 256 ranges give indices 0 to 255, which fit a byte,
            // and a 257th throws.
            if (distinct_.size() > 256) throw std::length_error("too many distinct ranges");
            ranges_.push_back(static_cast<std::uint8_t>(it - distinct_.begin()));
        }
        // Ends are cumulative: players making 5 and 3 draws store 5 and 8.
        playerEnd_.push_back(ranges_.size());
    }
}

std::uint64_t RecordedDraws::replay() const {
    std::uint64_t sum = 0;
    std::size_t draw = 0;
    for (std::size_t p = 0; p < playerEnd_.size(); ++p) {
        Random rng(playerSeed(seed_, p));
        // The index carries on across players, so one without draws is passed over.
        for (; draw < playerEnd_[p]; ++draw) {
            const Range& r = distinct_[ranges_[draw]];
            sum += static_cast<std::uint64_t>(rng.range(r.lo, r.hi));
        }
    }
    return sum;
}

}  // namespace plum::par
