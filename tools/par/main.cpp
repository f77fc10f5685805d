// plumparade-par: the machine's numbers from the game's own rule core, exactly over all stop
// combinations or by simulating new players' careers. Exit codes: 0 done, 1 the analysis
// failed, 2 a bad command line.
#include <chrono>
#include <exception>
#include <iostream>

#include "par/exact_report.h"
#include "par/options.h"
#include "par/simulation_report.h"

namespace {

using namespace plum::par;

int runExact(const Options& o) {
    const MachineAnalysis analysis = analyseMachine();
    if (o.json)
        std::cout << exactJson(analysis).dump(2) << "\n";
    else
        std::cout << exactTable(analysis);
    return 0;
}

int runSimulation(const Options& o) {
    const auto start = std::chrono::steady_clock::now();
    const SimulationTally tally = simulateCareers(o.simulation);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const SimulationReport report = summarise(o.simulation, tally, elapsed.count());
    if (o.json)
        std::cout << simulationJson(report).dump(2) << "\n";
    else
        std::cout << simulationTable(report);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const ParsedOptions parsed = parseOptions(argc, argv);
    if (!parsed.options) {
        std::cerr << "plumparade-par: " << parsed.error << "\nTry 'plumparade-par --help'.\n";
        return 2;
    }
    const Options& o = *parsed.options;
    try {
        switch (o.mode) {
            case Mode::Help:
                std::cout << usage();
                return 0;
            case Mode::Exact:
                return runExact(o);
            case Mode::Simulate:
                return runSimulation(o);
        }
    } catch (const std::exception& e) {
        // Exact arithmetic that would overflow, or threads the system cannot start.
        std::cerr << "plumparade-par: " << e.what() << "\n";
    }
    return 1;
}
