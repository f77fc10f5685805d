#pragma once
// The exact analysis as a readable table and as JSON.
#include <nlohmann/json.hpp>
#include <string>

#include "game/rules/exact_analysis.h"

namespace plum::par {

std::string exactTable(const MachineAnalysis& analysis);

// {"exact": [one row per full-strip chance and bet], "position_chance": {"30": [...], ...}}
nlohmann::ordered_json exactJson(const MachineAnalysis& analysis);

}  // namespace plum::par
