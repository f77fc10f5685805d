/*
 * Turns the tally of a simulation into one plain report and writes that report in two forms.
 * summarise() asks for the estimates and their intervals once; the table and the JSON both read
 * the resulting struct, so they show the same figures. Missing data travels through the report as
 * NaN, which the JSON writer turns into null.
 */
#include "par/simulation_report.h"

#include <cmath>
#include <cstdio>

#include "par/report_text.h"

namespace plum::par {

namespace {

// JSON has no NaN: a figure without data is null.
nlohmann::ordered_json number(double v) {
    return std::isnan(v) ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(v);
}

// The two bounds become a JSON array rather than an object because they are plain numbers, not key
// and value pairs.
nlohmann::ordered_json estimateJson(const Estimate& e) {
    return {{"value", number(e.value)}, {"ci95", {number(e.low), number(e.high)}}};
}

// The widths 32 and 18 must match the heading row in simulationTable(), or the columns no longer
// line up.
std::string estimateLine(const std::string& label, const Estimate& e) {
    return tableLine({label, figure(e.value), figure(e.low) + " .. " + figure(e.high)}, 32, 18);
}

// Three significant digits, with an exponent once the value needs more than three whole digits:
// 1234567 gives 1.23e+06.
std::string rate(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

}  // namespace

// A run with no measured time gives NaN instead of a division by zero.
double SimulationReport::spinsPerSecond() const {
    return seconds > 0 ? static_cast<double>(spinsPlayed) / seconds : std::nan("");
}

SimulationReport summarise(const SimulationSettings& settings, const SimulationTally& tally,
                           double seconds) {
    SimulationReport r;
    r.settings = settings;
    r.spinsPlayed = tally.spins();
    r.rtp = tally.rtp.estimate();
    r.rtpEarly = tally.rtpEarly.estimate();
    r.streakShare = tally.streakShare.estimate();
    r.hitFrequency = tally.hitFrequency.estimate();
    // Each player either ran short or did not, so this is a count out of the players, not an
    // accumulator's estimate like the figures above.
    r.ranShort = proportionEstimate(tally.ranShort, tally.players);
    r.seconds = seconds;
    return r;
}

std::string simulationTable(const SimulationReport& r) {
    const SimulationSettings& s = r.settings;
    std::string out = "Career simulation: " + std::to_string(s.players) + " new players, up to " +
                      std::to_string(s.spins) + " spins each at bet " + std::to_string(s.bet) +
                      ", " + std::to_string(s.credit) +
                      " credits to start, no free credits\n"
                      "seed " +
                      std::to_string(s.seed) + ", " + std::to_string(s.threads) +
                      " threads; fractions, not per cent; intervals of 95 % across players\n\n";
    out += tableLine({"figure", "value", "95 % interval"}, 32, 18);
    out += estimateLine("return to player", r.rtp);
    out += estimateLine("return, first " + std::to_string(kEarlySpins) + " spins", r.rtpEarly);
    out += estimateLine("share of spins in a streak", r.streakShare);
    out += estimateLine("hit frequency", r.hitFrequency);
    out += estimateLine("players who ran short", r.ranShort);
    const double perSecond = r.spinsPerSecond();
    out += "\n" + std::to_string(r.spinsPlayed) + " spins in " + rate(r.seconds) +
           " s: " + rate(perSecond) + " spins/s, " + rate(perSecond / s.threads) + " per thread\n";
    return out;
}

// ordered_json keeps the keys in the order written here. The 50 in "rtp_first_50" is a literal and
// does not follow kEarlySpins, as the table's label does.
nlohmann::ordered_json simulationJson(const SimulationReport& r) {
    const SimulationSettings& s = r.settings;
    return {{"simulation",
             {{"players", s.players},
              {"spins", s.spins},
              {"bet", s.bet},
              {"credit", s.credit},
              {"seed", s.seed},
              {"threads", s.threads},
              {"spins_played", r.spinsPlayed},
              {"rtp", estimateJson(r.rtp)},
              {"rtp_first_50", estimateJson(r.rtpEarly)},
              {"streak_share", estimateJson(r.streakShare)},
              {"hit_frequency", estimateJson(r.hitFrequency)},
              {"ran_short", estimateJson(r.ranShort)},
              {"seconds", number(r.seconds)},
              {"spins_per_second", number(r.spinsPerSecond())}}}};
}

}  // namespace plum::par
