#pragma once
// The machine's figures computed exactly: the chance of each stop position of one reel,
// obtained by enumerating every draw of the rule core's stop draw, and over all stop
// combinations of the three reels the chance of each win type, the return to player, the
// hit frequency and the variance of the pay, all as fractions.
#include <array>
#include <vector>

#include "game/rules/fraction.h"

namespace plum::par {

// The win types in report order: 1 to 9 win, 100 loses.
inline constexpr std::array<int, 10> kWinTypes{1, 2, 3, 4, 5, 6, 7, 8, 9, 100};
int winTypeIndex(int winType);  // index into kWinTypes

// Chance of each stop position 0 .. length-1 of one reel, at a full-strip chance in per cent.
std::vector<Fraction> positionChances(int fullStripChance, int stripLength);

struct PayFigures {
    int fullStripChance = 0;  // per cent
    int bet = 0;              // credits
    std::array<Fraction, kWinTypes.size()> winTypeChance{};
    Fraction rtp;           // expected pay / bet
    Fraction hitFrequency;  // 1 - chance of type 100
    Fraction variance;      // of pay / bet
    double stddev() const;  // of pay / bet
};

// Figures of one spin at the given bet when every reel stops at position e with chance
// positionChance[e], the reels independently.
PayFigures analysePayTable(const std::vector<Fraction>& positionChance, int fullStripChance,
                           int bet);

struct MachineAnalysis {
    std::vector<PayFigures> rows;  // for each full-strip chance, bets 1 to MAXBET
    std::vector<int> fullStripChances;
    std::vector<std::vector<Fraction>> positionChance;  // per full-strip chance, per position
};

// The figures at the streak's and the normal full-strip chance, for every bet.
MachineAnalysis analyseMachine();

}  // namespace plum::par
