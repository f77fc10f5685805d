/*
 * Gets the machine's figures by exhaustive evaluation, not simulation. One reel's stop chances are
 * enumerated, scaled to integer weights over one denominator, and every triple of stops is
 * evaluated and added into weighted sums. Only the finished sums become fractions again, so
 * rounding enters solely in the standard deviation.
 */
#include "game/rules/exact_analysis.h"

#include <cmath>

#include "game/rules/machine.h"
#include "game/rules/outcome_enumerator.h"

namespace plum::par {

namespace rules = plum::rules;

// Maps 1 to 9 onto 0 to 8 and 100 onto 9, in step with kWinTypes; callers must pass one of those
// types.
int winTypeIndex(int winType) {
    return winType == rules::NO_WIN ? 9 : winType - 1;
}

double PayFigures::stddev() const {
    return static_cast<double>(std::sqrt(variance.toLongDouble()));
}

std::vector<Fraction> positionChances(int fullStripChance, int stripLength) {
    const auto chances = outcomeChances(
        [&](ScriptedRandom& rng) { return rules::drawStop(fullStripChance, stripLength, rng); });
    // A position that no draw reaches keeps chance 0; at() throws if a draw lands beyond the
    // strip.
    std::vector<Fraction> byPosition(static_cast<std::size_t>(stripLength));
    for (const auto& [position, chance] : chances) byPosition.at(position) = chance;
    return byPosition;
}

namespace {

// Chances of one reel as whole numbers over a common denominator.
struct IntegerWeights {
    std::vector<Uint128> weight;
    Uint128 denominator = 1;
};

// The denominator must be final before any weight is scaled, hence two passes: 1/6 and 1/4 give
// 12, then weights 2 and 3.
IntegerWeights commonDenominator(const std::vector<Fraction>& chances) {
    IntegerWeights w;
    for (const Fraction& c : chances) w.denominator = lcm(w.denominator, c.denominator());
    for (const Fraction& c : chances)
        w.weight.push_back(checkedMul(c.numerator(), w.denominator / c.denominator()));
    return w;
}

// Sums over all stop combinations, each weighted by its chance times denominator^3.
struct Sums {
    std::array<Uint128, kWinTypes.size()> typeWeight{};
    Uint128 pay = 0;         // sum of weight x pay
    Uint128 paySquared = 0;  // sum of weight x pay^2
};

// Indexes serve as stops on kStrips, so there must be no more weights than strip positions.
Sums sumOverCombinations(const IntegerWeights& w, int bet) {
    Sums s;
    const int length = static_cast<int>(w.weight.size());
    for (int e0 = 0; e0 < length; ++e0) {
        for (int e1 = 0; e1 < length; ++e1) {
            const Uint128 w01 = checkedMul(w.weight[e0], w.weight[e1]);
            for (int e2 = 0; e2 < length; ++e2) {
                const Uint128 weight = checkedMul(w01, w.weight[e2]);
                const rules::LineResult line =
                    rules::evaluateLine(rules::fillWindow(rules::kStrips, {e0, e1, e2}), bet);
                const auto pay = static_cast<Uint128>(line.pay);
                Uint128& typeWeight = s.typeWeight[winTypeIndex(line.winType)];
                typeWeight = checkedAdd(typeWeight, weight);
                s.pay = checkedAdd(s.pay, checkedMul(weight, pay));
                // The pay comes from an int, so its square stays below 2^62 and needs no overflow
                // check.
                s.paySquared = checkedAdd(s.paySquared, checkedMul(weight, pay * pay));
            }
        }
    }
    return s;
}

}  // namespace

PayFigures analysePayTable(const std::vector<Fraction>& positionChance, int fullStripChance,
                           int bet) {
    const IntegerWeights w = commonDenominator(positionChance);
    const Sums s = sumOverCombinations(w, bet);
    const Uint128 total = checkedMul(checkedMul(w.denominator, w.denominator), w.denominator);

    PayFigures f;
    f.fullStripChance = fullStripChance;
    f.bet = bet;
    for (std::size_t t = 0; t < kWinTypes.size(); ++t)
        f.winTypeChance[t] = {s.typeWeight[t], total};
    const Fraction perBet(1, static_cast<Uint128>(bet));
    const Fraction meanPay(s.pay, total);
    const Fraction meanSquare(s.paySquared, total);
    f.rtp = meanPay * perBet;
    f.hitFrequency = Fraction(1) - f.winTypeChance[winTypeIndex(rules::NO_WIN)];
    // The mean square is never below the squared mean, so this subtraction cannot throw. Variance
    // scales with the square of the pay, hence perBet twice.
    f.variance = (meanSquare - meanPay * meanPay) * perBet * perBet;
    return f;
}

MachineAnalysis analyseMachine() {
    MachineAnalysis m;
    m.fullStripChances = {rules::NORMAL_CHANCE, rules::LUCKY_CHANCE};
    for (const int a : m.fullStripChances) {
        // All three strips have the same length, so one reel's chances serve every reel.
        m.positionChance.push_back(positionChances(a, rules::STRIP_LENGTH));
        // Bets need separate rows because the top pay is not proportional: 1000, 2000 and 5000
        // credits for bets 1, 2 and 3.
        for (int bet = 1; bet <= rules::MAXBET; ++bet)
            m.rows.push_back(analysePayTable(m.positionChance.back(), a, bet));
    }
    return m;
}

}  // namespace plum::par
