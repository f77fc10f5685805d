#pragma once
// What a spin pays for each combination of the three stop positions. The result of a spin
// depends on nothing but its stops and the bet, so the simulator asks rules::evaluateLine
// once per combination (26^3 at one bet) and looks the answers up for its millions of spins;
// WindowEvaluation asks it every spin, as the game does. Both give the same results.
#include <array>
#include <cstdint>
#include <vector>

#include "game/rules/machine.h"

namespace plum::par {

using Stops = std::array<int, rules::REEL_COUNT>;

struct StopResult {
    int pay = 0;  // credits
    int winType = rules::NO_WIN;
};

// Fills the window from the strips and evaluates it, every call.
class WindowEvaluation {
public:
    explicit WindowEvaluation(int bet) : bet_(bet) {}
    int bet() const { return bet_; }
    StopResult operator()(const Stops& stops) const {
        const rules::LineResult line =
            rules::evaluateLine(rules::fillWindow(rules::kStrips, stops), bet_);
        return {line.pay, line.winType};
    }

private:
    int bet_;
};

// The same results, evaluated for every combination up front.
class StopResults {
public:
    explicit StopResults(int bet);
    int bet() const { return bet_; }
    StopResult operator()(const Stops& stops) const {
        const Entry e = entries_[index(stops)];
        return {e.pay, e.winType};
    }

private:
    // Small entries keep the whole table in the processor's cache: 4 bytes, 70 kB in all.
    struct Entry {
        std::uint16_t pay;
        std::uint8_t winType;
    };
    static std::size_t index(const Stops& stops) {
        return (static_cast<std::size_t>(stops[0]) * rules::STRIP_LENGTH + stops[1]) *
                   rules::STRIP_LENGTH +
               stops[2];
    }
    int bet_;
    std::vector<Entry> entries_;
};

}  // namespace plum::par
