#pragma once
// One player's career on the machine, spin by spin as the game plays it: the bet is taken,
// the lucky streak decided with the credit left, the three stops drawn in reel order, the
// window evaluated and the pay credited. No free credits are collected, so a career ends
// early when the credit no longer covers the bet.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "game/rules/machine.h"
#include "par/stop_results.h"

namespace plum::par {

// A player's state between spins.
struct Player {
    std::int64_t credit = 0;  // credits; wider than the game's int so long careers cannot wrap
    int spin_count = 0;       // completed spins
    int lucky_timer = 0;      // further spins of the running streak
};

struct SpinOutcome {
    StopResult result;
    bool inStreak = false;  // drawn at the streak's full-strip chance
};

// The game refuses a spin at 0 credits or with less than the bet.
inline bool canCoverBet(const Player& player, int bet) {
    return player.credit > 0 && player.credit >= bet;
}

// Plays one spin at evaluate.bet(); the caller has checked canCoverBet. `evaluate` is a
// WindowEvaluation or StopResults.
template <class Evaluation, class Rng>
SpinOutcome playSpin(Player& player, const Evaluation& evaluate, Rng& rng) {
    const int bet = evaluate.bet();
    player.credit -= bet;
    // The streak rule only asks whether credit is below 10 bets, 1000 or 5000, so any
    // credit beyond the int range behaves as the largest int does.
    const int credit =
        static_cast<int>(std::min<std::int64_t>(player.credit, std::numeric_limits<int>::max()));
    const int chance =
        rules::chooseFullStripChance(player.lucky_timer, player.spin_count, credit, bet, rng);
    Stops stops{};
    for (int r = 0; r < rules::REEL_COUNT; ++r)
        stops[r] = rules::drawStop(chance, static_cast<int>(rules::kStrips[r].size()), rng);
    const StopResult result = evaluate(stops);
    player.credit += result.pay;
    ++player.spin_count;
    return {result, chance == rules::LUCKY_CHANCE};
}

// The return over the first this many spins of a career is reported on its own: the first
// spins always run in a streak.
inline constexpr std::int64_t kEarlySpins = 50;

// What one career adds up to; all counts in spins or credits.
struct CareerTally {
    std::int64_t spins = 0;
    std::int64_t stake = 0;
    std::int64_t paid = 0;
    std::int64_t hits = 0;
    std::int64_t streakSpins = 0;
    std::int64_t earlyStake = 0;  // over the first kEarlySpins spins
    std::int64_t earlyPaid = 0;
    bool ranShort = false;  // a spin of the career was refused for want of credit
};

// A new player's career of up to `spins` spins at the fixed bet evaluate.bet().
template <class Evaluation, class Rng>
CareerTally playCareer(std::int64_t startCredit, std::int64_t spins, const Evaluation& evaluate,
                       Rng& rng) {
    const int bet = evaluate.bet();
    Player player;
    player.credit = startCredit;
    CareerTally t;
    for (std::int64_t s = 0; s < spins; ++s) {
        if (!canCoverBet(player, bet)) {
            t.ranShort = true;
            break;
        }
        const SpinOutcome spin = playSpin(player, evaluate, rng);
        ++t.spins;
        t.stake += bet;
        t.paid += spin.result.pay;
        t.hits += spin.result.winType != rules::NO_WIN;
        t.streakSpins += spin.inStreak;
        if (s < kEarlySpins) {
            t.earlyStake += bet;
            t.earlyPaid += spin.result.pay;
        }
    }
    return t;
}

}  // namespace plum::par
