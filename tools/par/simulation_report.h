#pragma once
// The figures of a career simulation, readable and as JSON.
#include <nlohmann/json.hpp>
#include <string>

#include "par/career_simulation.h"

namespace plum::par {

struct SimulationReport {
    SimulationSettings settings;
    std::uint64_t spinsPlayed = 0;
    Estimate rtp{};           // pay / stake
    Estimate rtpEarly{};      // the same over the first kEarlySpins spins of each career
    Estimate streakShare{};   // of spins
    Estimate hitFrequency{};  // of spins
    Estimate ranShort{};      // of players
    double seconds = 0;       // wall-clock time of the simulation
    double spinsPerSecond() const;
};

SimulationReport summarise(const SimulationSettings& settings, const SimulationTally& tally,
                           double seconds);

std::string simulationTable(const SimulationReport& report);

// {"simulation": {settings, "spins_played", figures as {"value", "ci95": [low, high]},
// "seconds", "spins_per_second"}}; a figure without data is null.
nlohmann::ordered_json simulationJson(const SimulationReport& report);

}  // namespace plum::par
