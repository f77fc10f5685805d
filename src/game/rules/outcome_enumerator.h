#pragma once
// Exact chances of a function of the rule core that draws random numbers: the function is
// run once for every sequence of answers its draws R(lo, hi) can get, and each run carries
// the chance of its sequence, 1 / (product of the range sizes). The rule core is templated on
// its generator, so the very functions the game runs are enumerated, not a copy of them.
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "game/rules/fraction.h"

namespace plum::par {

// The generator handed to the enumerated function. Answers the draws of the current
// sequence and extends it with the lowest value of each range drawn for the first time.
class ScriptedRandom {
public:
    // R(lo, hi) as plum::Random::range: lo <= n < hi, and an empty range yields lo without a
    // draw.
    int range(int lo, int hi);

    // How many equally likely draw sequences make up the chance space of this run's
    // sequence: its chance is 1 / sequenceCount().
    Uint128 sequenceCount() const { return sequenceCount_; }

    // Starts the next run; false once every sequence has been played.
    bool nextSequence();

private:
    struct Draw {
        std::int64_t offset;  // the answer minus lo
        std::int64_t size;    // hi - lo
    };
    std::vector<Draw> script_;
    std::size_t depth_ = 0;
    Uint128 sequenceCount_ = 1;
};

// The exact chance of each result of run(rng); the chances add up to 1. `run` must depend
// on nothing but its draws, and its result must be ordered (a map key).
template <class Run>
auto outcomeChances(Run&& run) {
    using Result = decltype(run(std::declval<ScriptedRandom&>()));
    // Runs are counted per result and chance space; fractions are only formed at the end,
    // since adding one per run would cost a gcd each.
    std::map<std::pair<Result, Uint128>, Uint128> runs;
    ScriptedRandom rng;
    do {
        const Result result = run(rng);
        ++runs[{result, rng.sequenceCount()}];
    } while (rng.nextSequence());

    std::map<Result, Fraction> chances;
    for (const auto& [key, count] : runs) {
        Fraction& chance = chances[key.first];
        chance = chance + Fraction(count, key.second);
    }
    return chances;
}

}  // namespace plum::par
