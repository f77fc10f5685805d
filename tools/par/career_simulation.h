#pragma once
// Monte Carlo of many careers of new players, spread over threads. Every player has a random
// stream of its own, seeded from the run's seed and the player's number, and the tallies are
// sums of whole numbers, so a seed gives the same figures at any thread count.
#include <cstdint>

#include "par/career.h"
#include "par/confidence.h"

namespace plum::par {

struct SimulationSettings {
    std::uint64_t players = 10000;
    std::int64_t spins = 1000;  // per player
    int bet = 3;                // credits per spin
    std::int64_t credit = 300;  // a new player's credits
    std::uint32_t seed = 1;
    unsigned threads = 1;
};

// The seed of player `player`'s stream. Distinct for the first 2^32 players of a run.
std::uint32_t playerSeed(std::uint32_t runSeed, std::uint64_t player);

// The careers' tallies added up.
struct SimulationTally {
    std::uint64_t players = 0;
    std::uint64_t ranShort = 0;  // players
    RatioSums rtp;               // pay / stake
    RatioSums rtpEarly;          // the same over the first kEarlySpins spins
    RatioSums streakShare;       // spins in a streak / spins
    RatioSums hitFrequency;      // winning spins / spins

    void add(const CareerTally& career);
    void merge(const SimulationTally& other);
    std::uint64_t spins() const;
    bool operator==(const SimulationTally&) const = default;
};

// The career of player number `player` of a run: a new player with its own random stream.
// `evaluate` is StopResults (what the tool runs) or WindowEvaluation, for settings.bet.
template <class Evaluation>
CareerTally playPlayer(const SimulationSettings& settings, const Evaluation& evaluate,
                       std::uint64_t player);

SimulationTally simulateCareers(const SimulationSettings& settings);

}  // namespace plum::par
