#pragma once
// Mid-spin states set up through the spin's own operations: the stops that give a wanted
// result, found by evaluating the real strips, and a spin begun on them.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "game/game.h"
#include "game/rules/machine.h"

namespace plum::test {

// What a wanted result may also fix: the pay, the winning rows.
struct ResultDetail {
    std::optional<int> pay;
    std::optional<std::array<int, 3>> rows;
};

// The first stops, in strip order, whose window pays `winType` at `bet` (and the detail
// asked for); none when no stops do.
inline std::optional<ReelStops> stopsFor(int winType, int bet, const ResultDetail& detail = {}) {
    const int n = rules::STRIP_LENGTH;
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            for (int c = 0; c < n; ++c) {
                const ReelStops stops{a, b, c};
                const auto line =
                    rules::evaluateLine(rules::fillWindow(rules::kStrips, stops), bet);
                if (line.winType == winType && (!detail.pay || line.pay == *detail.pay) &&
                    (!detail.rows || line.rows == *detail.rows))
                    return stops;
            }
    return std::nullopt;
}

// Sets the bet with the bet-one rule and begins a spin that will pay `winType`: the bet is
// taken and the result drawn, the reels not started. False when no such spin can begin.
inline bool beginSpinOn(Spin& spin, int winType, int bet, const ResultDetail& detail = {}) {
    for (int i = 0; i < rules::MAXBET && spin.bet() != bet; ++i) spin.betOne();
    const auto stops = stopsFor(winType, bet, detail);
    return spin.bet() == bet && stops && spin.beginAt(*stops);
}

}  // namespace plum::test
