/*
 * Turns the command line into Options, or into an error message. getopt_long hands over one key at
 * a time: the mode and output keys are handled in the loop, and the number options go through a
 * range check into the simulation settings. The first error ends the parsing. Rules about
 * combinations, such as exactly one mode, are checked after the loop, when every option has been
 * seen.
 */
#include "par/options.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>
#include <thread>

#include "game/rules/machine.h"

namespace plum::par {

namespace {

// Values from 256 up cannot collide with the characters getopt_long returns itself, such as 'h',
// '?' and ':'.
enum Key : int {
    kHelp = 'h',
    kExact = 256,
    kSimulate,
    kJson,
    kPlayers,
    kSpins,
    kBet,
    kCredit,
    kSeed,
    kThreads,
};

// With a null third field getopt_long returns the fourth, the key. The entry of zeros marks the
// end of the table and must stay last.
const option kLongOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"exact", no_argument, nullptr, kExact},
    {"simulate", no_argument, nullptr, kSimulate},
    {"json", no_argument, nullptr, kJson},
    {"players", required_argument, nullptr, kPlayers},
    {"spins", required_argument, nullptr, kSpins},
    {"bet", required_argument, nullptr, kBet},
    {"credit", required_argument, nullptr, kCredit},
    {"seed", required_argument, nullptr, kSeed},
    {"threads", required_argument, nullptr, kThreads},
    {nullptr, 0, nullptr, 0},
};

// Both limits are allowed values; the name is used in the error message.
struct Range {
    const char* name;
    std::int64_t min;
    std::int64_t max;
};

// The upper limit is below 2^32, so every player of a run gets a seed of its own.
constexpr Range kPlayersRange{"--players", 1, 1'000'000'000};
constexpr Range kSpinsRange{"--spins", 1, 1'000'000'000};
constexpr Range kBetRange{"--bet", 1, rules::MAXBET};
constexpr Range kCreditRange{"--credit", 0, 1'000'000'000'000};
// The upper limit is 2^32 - 1, so the later cast to 32 bits loses nothing.
constexpr Range kSeedRange{"--seed", 0, 4'294'967'295};
constexpr Range kThreadsRange{"--threads", 1, 1024};

// A whole decimal number within the range, or an error message.
std::optional<std::int64_t> parseNumber(const char* text, const Range& range, std::string& error) {
    const std::string_view s(text);
    std::int64_t value = 0;
    // from_chars skips no spaces and accepts no plus sign. It stops at the first character that
    // does not fit, so "3x" yields 3 with end before the x, and the comparison of end below
    // rejects it. Empty text and numbers beyond 64 bits are reported through ec.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || value < range.min || value > range.max) {
        error = std::string(range.name) + ": expected a whole number from " +
                std::to_string(range.min) + " to " + std::to_string(range.max) + ", got '" +
                std::string(s) + "'";
        return std::nullopt;
    }
    return value;
}

// Applies one simulation option's value; false with `error` set when it is bad.
bool applySimulationOption(int key, const char* text, SimulationSettings& s, std::string& error) {
    // Threads are the fallback both here and in the switch below. A new number option needs a
    // branch in both places, or its value would be taken as the thread count.
    const Range& range = key == kPlayers  ? kPlayersRange
                         : key == kSpins  ? kSpinsRange
                         : key == kBet    ? kBetRange
                         : key == kCredit ? kCreditRange
                         : key == kSeed   ? kSeedRange
                                          : kThreadsRange;
    const std::optional<std::int64_t> v = parseNumber(text, range, error);
    if (!v) return false;
    // The casts are lossless because parseNumber has already held the value to the option's range.
    switch (key) {
        case kPlayers:
            s.players = static_cast<std::uint64_t>(*v);
            break;
        case kSpins:
            s.spins = *v;
            break;
        case kBet:
            s.bet = static_cast<int>(*v);
            break;
        case kCredit:
            s.credit = *v;
            break;
        case kSeed:
            s.seed = static_cast<std::uint32_t>(*v);
            break;
        default:
            s.threads = static_cast<unsigned>(*v);
            break;
    }
    return true;
}

ParsedOptions failure(std::string error) {
    return {std::nullopt, std::move(error)};
}

}  // namespace

ParsedOptions parseOptions(int argc, char** argv) {
    Options o;
    // hardware_concurrency may return 0 when the number is unknown; the default is then one
    // thread.
    o.simulation.threads = std::max(1u, std::thread::hardware_concurrency());
    int modes = 0;
    std::string simulationOption;  // the first one given, for the error message
    std::string error;

    optind = 0;  // glibc: start afresh, so the parser can run more than once per process
    opterr = 0;  // the messages below replace getopt's own
    for (;;) {
        int index = -1;
        // The '+' stops at the first argument that is not an option instead of reordering argv,
        // and the ':' makes a missing value come back as ':' and not as '?'. The index is filled
        // in for long options only.
        const int key = getopt_long(argc, argv, "+:h", kLongOptions, &index);
        if (key == -1) break;
        const char* given = argv[optind - 1];  // the option, unless a value followed it
        switch (key) {
            case kHelp:
                // Help returns at once, so arguments after it are not looked at, while an error
                // before it is still reported.
                o.mode = Mode::Help;
                return {o, {}};
            case kExact:
                o.mode = Mode::Exact;
                // Counting instead of setting a flag also refuses a mode given twice, as in
                // "--exact --exact".
                ++modes;
                break;
            case kSimulate:
                o.mode = Mode::Simulate;
                ++modes;
                break;
            case kJson:
                o.json = true;
                break;
            case ':':
                return failure(std::string(given) + ": missing value");
            case '?':
                return failure(std::string("unknown or ambiguous option '") + given + "'");
            default:
                if (!applySimulationOption(key, optarg, o.simulation, error)) return failure(error);
                // The name comes from the table because getopt_long accepts unambiguous
                // abbreviations and `given` may be the value. The index is valid here, since every
                // key that reaches this branch belongs to a long option.
                if (simulationOption.empty())
                    simulationOption = std::string("--") + kLongOptions[index].name;
                break;
        }
    }
    // Parsing stopped at the first argument that is not an option, so "--exact foo --json" reports
    // foo.
    if (optind < argc) return failure(std::string("unexpected argument '") + argv[optind] + "'");
    if (modes != 1) return failure("give exactly one of --exact and --simulate");
    // "--exact --bet 2" is refused with --bet named, while --json goes with either mode.
    if (o.mode == Mode::Exact && !simulationOption.empty())
        return failure(simulationOption + " applies only to --simulate");
    return {o, {}};
}

std::string usage() {
    // The limits and defaults are typed into this text, so a change to the ranges above or to the
    // defaults in SimulationSettings must be repeated here.
    return "Usage: plumparade-par --exact [--json]\n"
           "       plumparade-par --simulate [--json] [--players N] [--spins N] [--bet B]\n"
           "                      [--credit C] [--seed S] [--threads T]\n"
           "\n"
           "The machine's numbers, from the game's own rules.\n"
           "\n"
           "  --exact       exact figures over all stop combinations, at the normal and the\n"
           "                streak's full-strip chance, for bets 1 to 3\n"
           "  --simulate    Monte Carlo of new players' careers without free credits\n"
           "  --json        machine-readable output\n"
           "  --players N   careers to play (1 to 1000000000, default 10000)\n"
           "  --spins N     spins per career (1 to 1000000000, default 1000)\n"
           "  --bet B       credits per spin (1 to 3, default 3)\n"
           "  --credit C    a new player's credits (0 to 1000000000000, default 300)\n"
           "  --seed S      seed of the run (0 to 4294967295, default 1); the figures do not\n"
           "                depend on --threads\n"
           "  --threads T   worker threads (1 to 1024, default: the hardware threads)\n"
           "  --help        this text\n";
}

}  // namespace plum::par
