#pragma once
// The rules of the three-reel machine as plain functions over fixed-size arrays: the strips,
// the three-row window a stopped reel shows, the evaluation of the one payline, the lucky
// streak decision and the stop draws. Nothing here allocates, so the game's spin, the
// pay-table tool and the simulator all run the very same code.
#include <array>
#include <cstdint>
#include <span>

namespace plum::rules {

// Symbol codes.
inline constexpr int BLANK = 0;
inline constexpr int CHERRY = 1;
inline constexpr int SEVEN = 2;
inline constexpr int TRIPLE_BAR = 3;
inline constexpr int DOUBLE_BAR = 4;
inline constexpr int SINGLE_BAR = 5;

inline constexpr int REEL_COUNT = 3;
inline constexpr int ROWS = 3;  // row 0 below the payline, 1 on it, 2 above
inline constexpr int PAYLINE_ROW = 1;
inline constexpr int STRIP_LENGTH = 26;
inline constexpr int MAXBET = 3;
inline constexpr int MULTIPLE = 2;  // pay factor per cherry on the payline
inline constexpr int NO_WIN = 100;

using Strip = std::array<int, STRIP_LENGTH>;
using Strips = std::array<Strip, REEL_COUNT>;
using ReelWindow = std::array<int, ROWS>;           // [row]
using Window = std::array<ReelWindow, REEL_COUNT>;  // [reel][row]

// The machine's three strips, left to right.
extern const Strips kStrips;

// The rows a reel stopped at `stop` shows: positions stop-1, stop, stop+1, wrapping.
ReelWindow windowOf(std::span<const int> strip, int stop);

// Fills the window of all three reels from their stop positions.
Window fillWindow(const Strips& strips, const std::array<int, REEL_COUNT>& stops);

struct LineResult {
    int winType = NO_WIN;                          // 1..9 win, 100 no win
    int pay = 0;                                   // credits
    std::array<int, REEL_COUNT> rows{-1, -1, -1};  // row of each reel in the win, or -1
};

// Evaluates the payline (row 1 of every reel) of one window at the given bet.
LineResult evaluateLine(const Window& window, int bet);

// --- The pay table as a player reads it ------------------------------------------------

// One winning combination of the pay table, best first. `symbols` are what the reels show:
// on the payline, or for the cherry combinations (`anywhere`) in any row of the reel; a
// reel marked ANY_SYMBOL takes no part. A cherry on the payline also stands in for any
// symbol of the line combinations and multiplies their pay by MULTIPLE.
inline constexpr int ANY_SYMBOL = -1;
struct Combination {
    int winType;
    std::array<int, REEL_COUNT> symbols;
    bool anywhere;  // the cherries count in any row, not only on the payline
    bool anyBar;    // the symbols stand for any mix of the three bars
};
inline constexpr std::array<Combination, 9> kPayTable{{
    {1, {CHERRY, CHERRY, CHERRY}, false, false},
    {2, {CHERRY, CHERRY, CHERRY}, true, false},
    {3, {SEVEN, SEVEN, SEVEN}, false, false},
    {4, {TRIPLE_BAR, TRIPLE_BAR, TRIPLE_BAR}, false, false},
    {5, {DOUBLE_BAR, DOUBLE_BAR, DOUBLE_BAR}, false, false},
    {6, {SINGLE_BAR, SINGLE_BAR, SINGLE_BAR}, false, false},
    {7, {TRIPLE_BAR, DOUBLE_BAR, SINGLE_BAR}, false, true},
    {8, {CHERRY, CHERRY, ANY_SYMBOL}, true, false},
    {9, {CHERRY, ANY_SYMBOL, ANY_SYMBOL}, true, false},
}};

// A window that shows exactly `c` and nothing else that pays: the symbols on the payline (the
// cherries of an `anywhere` combination in the row below it), blanks elsewhere. Its pay at a
// bet, evaluateLine(exampleWindow(c), bet).pay, is the combination's pay.
Window exampleWindow(const Combination& c);

// --- Lucky streak and stop draws -------------------------------------------------------

inline constexpr int LUCKY_CHANCE = 60;   // full-strip chance in a streak, per cent
inline constexpr int NORMAL_CHANCE = 30;  // full-strip chance otherwise, per cent
inline constexpr int NARROW_SHARE = 40;   // per cent of restricted draws taken narrow

// Decides the full-strip chance of a spin and updates the streak counter.
// `credit` is the value after the bet was taken; `R(lo, hi)` is rng.range(lo, hi).
template <class Rng>
int chooseFullStripChance(int& lucky_timer, int spin_count, int credit, int bet, Rng& rng) {
    if (lucky_timer > 0) {
        --lucky_timer;
        return LUCKY_CHANCE;
    }
    bool start = false;
    // Written so that 10 * bet cannot overflow for any int bet.
    const bool lowCredit = static_cast<std::int64_t>(credit) < 10 * static_cast<std::int64_t>(bet);
    if (spin_count == 0 || lowCredit) {
        start = true;
    } else if (spin_count <= 49 && credit <= 999 && rng.range(0, 100) < 20) {
        start = true;
    } else if (credit <= 999) {
        start = rng.range(0, 1000) < 5;
    } else if (credit <= 4999) {
        start = rng.range(0, 1000) < 4;
    } else {
        start = rng.range(0, 1000) <= 2;
    }
    if (!start) return NORMAL_CHANCE;
    lucky_timer = rng.range(5, 10) - 1;
    return LUCKY_CHANCE;
}

// Draws one reel's stop position on a strip of `length` with full-strip chance `a` per cent.
template <class Rng>
int drawStop(int a, int length, Rng& rng) {
    if (rng.range(0, 100) < a) return rng.range(0, length);
    if (rng.range(0, 100) < NARROW_SHARE) return rng.range(2, length - 1);
    return rng.range(1, length);
}

}  // namespace plum::rules
