/*
 * Renders a MachineAnalysis as a text table or as JSON. The table is built by three section
 * writers that append to one string, in the order exactTable calls them. Both forms turn the exact
 * fractions into doubles only here, and both match chances to their labels by the order in which
 * the analysis stored them.
 */
#include "par/exact_report.h"

#include "game/rules/machine.h"
#include "par/report_text.h"

namespace plum::par {

namespace {

double decimal(const Fraction& f) {
    return static_cast<double>(f.toLongDouble());
}

// Headings and rows both go through here, so a changed width applies to them alike and the columns
// stay aligned.
std::string line(const std::vector<std::string>& cells) {
    return tableLine(cells, 10, 20);
}

// A heading line with one column per full-strip chance.
std::string chanceHeading(const MachineAnalysis& m, const std::string& label) {
    // The label heads the first column, and a chance of 30 adds the cell "at 30 %".
    std::vector<std::string> cells{label};
    for (const int a : m.fullStripChances) cells.push_back("at " + std::to_string(a) + " %");
    return line(cells);
}

void payFigures(const MachineAnalysis& m, std::string& out) {
    for (const int a : m.fullStripChances) {
        out += "Full-strip chance " + std::to_string(a) + " %\n";
        out += line({"bet", "return to player", "hit frequency", "stddev of pay/bet"});
        for (const PayFigures& row : m.rows) {
            // Rows of all chances share one list, so each block picks out its own. Within a block
            // the bets keep the order they have in rows, which analyseMachine fills from 1
            // upwards.
            if (row.fullStripChance != a) continue;
            out += line({std::to_string(row.bet), figure(decimal(row.rtp)),
                         figure(decimal(row.hitFrequency)), figure(row.stddev())});
        }
        out += "\n";
    }
}

// The win type does not depend on the bet, so the bet-1 rows give its chances.
void winTypes(const MachineAnalysis& m, std::string& out) {
    out += "Chance of each win type on one spin, at any bet\n" + chanceHeading(m, "win type");
    for (std::size_t t = 0; t < kWinTypes.size(); ++t) {
        std::vector<std::string> cells{std::to_string(kWinTypes[t])};
        // Cells are added in the order of rows, while the heading follows fullStripChances. The
        // two agree because analyseMachine fills both in the same order; sorting rows differently
        // would put figures under the wrong heading.
        for (const PayFigures& row : m.rows)
            if (row.bet == 1) cells.push_back(figure(decimal(row.winTypeChance[t])));
        out += line(cells);
    }
    out += "\n";
}

void positions(const MachineAnalysis& m, std::string& out) {
    out += "Chance of each stop position of one reel\n" + chanceHeading(m, "position");
    // The first chance's vector sets the number of lines, so there must be at least one chance and
    // the others must be as long.
    for (std::size_t e = 0; e < m.positionChance.front().size(); ++e) {
        std::vector<std::string> cells{std::to_string(e)};
        for (const auto& chances : m.positionChance) cells.push_back(figure(decimal(chances[e])));
        out += line(cells);
    }
}

}  // namespace

std::string exactTable(const MachineAnalysis& m) {
    const std::string l = std::to_string(rules::STRIP_LENGTH);
    std::string out = "Exact analysis over all " + l + " x " + l + " x " + l +
                      " stop combinations; chances as fractions, not per cent\n\n";
    payFigures(m, out);
    winTypes(m, out);
    positions(m, out);
    return out;
}

nlohmann::ordered_json exactJson(const MachineAnalysis& m) {
    // ordered_json keeps keys in the order of insertion, so the output lists the fields as they
    // are written here.
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const PayFigures& row : m.rows) {
        nlohmann::ordered_json types = nlohmann::ordered_json::object();
        // JSON keys are strings, so the win types appear as "1" to "9" and "100", in report order.
        for (std::size_t t = 0; t < kWinTypes.size(); ++t)
            types[std::to_string(kWinTypes[t])] = decimal(row.winTypeChance[t]);
        // The library reads a braced list whose elements are all pairs starting with a string as
        // an object, so each row becomes an object and not a nested array.
        rows.push_back({{"full_strip_chance", row.fullStripChance},
                        {"bet", row.bet},
                        {"rtp", decimal(row.rtp)},
                        {"hit_frequency", decimal(row.hitFrequency)},
                        {"stddev", row.stddev()},
                        {"win_types", types}});
    }
    nlohmann::ordered_json positionChance = nlohmann::ordered_json::object();
    // The index ties the two vectors together: positionChance[c] holds the chances for
    // fullStripChances[c], whose value becomes the key.
    for (std::size_t c = 0; c < m.fullStripChances.size(); ++c) {
        nlohmann::ordered_json chances = nlohmann::ordered_json::array();
        for (const Fraction& f : m.positionChance[c]) chances.push_back(decimal(f));
        positionChance[std::to_string(m.fullStripChances[c])] = chances;
    }
    return {{"exact", rows}, {"position_chance", positionChance}};
}

}  // namespace plum::par
