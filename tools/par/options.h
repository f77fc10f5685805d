#pragma once
// The command line of plumparade-par.
#include <optional>
#include <string>

#include "par/career_simulation.h"

namespace plum::par {

enum class Mode { Help, Exact, Simulate };

struct Options {
    Mode mode = Mode::Help;
    bool json = false;
    SimulationSettings simulation;  // threads default to the machine's hardware threads
};

struct ParsedOptions {
    std::optional<Options> options;  // empty on a bad command line
    std::string error;               // what was wrong, for the user
};

// argv as main() receives it; getopt may reorder its entries.
ParsedOptions parseOptions(int argc, char** argv);

std::string usage();

}  // namespace plum::par
