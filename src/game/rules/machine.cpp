#include "game/rules/machine.h"

#include <cstdint>
#include <limits>

namespace plum::rules {

const Strips kStrips = {{
    {1, 0, 4, 0, 5, 0, 3, 0, 2, 0, 5, 0, 2, 0, 3, 0, 4, 0, 5, 0, 3, 0, 2, 0, 4, 0},
    {1, 0, 5, 0, 3, 0, 4, 0, 2, 0, 4, 0, 5, 0, 3, 0, 2, 0, 4, 0, 2, 0, 3, 0, 5, 0},
    {1, 0, 4, 0, 2, 0, 3, 0, 5, 0, 3, 0, 4, 0, 2, 0, 5, 0, 3, 0, 5, 0, 4, 0, 2, 0},
}};

ReelWindow windowOf(std::span<const int> strip, int stop) {
    const int length = static_cast<int>(strip.size());
    return {strip[(stop + length - 1) % length], strip[stop], strip[(stop + 1) % length]};
}

Window fillWindow(const Strips& strips, const std::array<int, REEL_COUNT>& stops) {
    Window window{};
    for (int r = 0; r < REEL_COUNT; ++r) window[r] = windowOf(strips[r], stops[r]);
    return window;
}

namespace {

// First row of the reel that holds the cherry, or -1.
int cherryRow(const ReelWindow& rows) {
    for (int row = 0; row < ROWS; ++row)
        if (rows[row] == CHERRY) return row;
    return -1;
}

// Whether every payline symbol is one of `symbols` or the cherry.
template <std::size_t N>
bool lineOf(const std::array<int, REEL_COUNT>& line, const std::array<int, N>& symbols) {
    for (int s : line) {
        if (s == CHERRY) continue;
        bool found = false;
        for (int allowed : symbols) found = found || s == allowed;
        if (!found) return false;
    }
    return true;
}

// base x bet x factor in credits, computed wide and held within the 32-bit range, so a bet
// far above MAXBET (a foreign store, a tool) cannot wrap a pay round to a negative amount.
int linePay(int base, int bet, int factor) {
    const std::int64_t pay = std::int64_t{base} * bet * factor;
    if (pay > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (pay < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(pay);
}

int power(int base, int exponent) {
    int result = 1;
    for (int i = 0; i < exponent; ++i) result *= base;
    return result;
}

}  // namespace

LineResult evaluateLine(const Window& window, int bet) {
    std::array<int, REEL_COUNT> line{};
    std::array<int, REEL_COUNT> cherryRows{};
    int onLine = 0;   // w: cherries on the payline
    int showing = 0;  // n: reels that show a cherry anywhere
    for (int r = 0; r < REEL_COUNT; ++r) {
        line[r] = window[r][PAYLINE_ROW];
        onLine += line[r] == CHERRY;
        cherryRows[r] = cherryRow(window[r]);
        showing += cherryRows[r] >= 0;
    }

    const std::array<int, REEL_COUNT> payline{PAYLINE_ROW, PAYLINE_ROW, PAYLINE_ROW};
    if (onLine == REEL_COUNT) {
        const int pay = bet == 2 ? 2000 : bet == 3 ? 5000 : 1000;
        return {1, pay, payline};
    }
    if (showing == REEL_COUNT) return {2, linePay(80, bet, 1), cherryRows};

    struct LineRule {
        int symbol;
        int base;
    };
    static constexpr std::array<LineRule, 4> kLineRules{
        {{SEVEN, 60}, {TRIPLE_BAR, 40}, {DOUBLE_BAR, 20}, {SINGLE_BAR, 10}}};
    const int factor = power(MULTIPLE, onLine);
    for (int k = 0; k < 4; ++k) {
        if (lineOf(line, std::array<int, 1>{kLineRules[k].symbol}))
            return {3 + k, linePay(kLineRules[k].base, bet, factor), payline};
    }
    if (lineOf(line, std::array<int, 3>{TRIPLE_BAR, DOUBLE_BAR, SINGLE_BAR}))
        return {7, linePay(5, bet, factor), payline};
    if (showing == 2) return {8, linePay(5, bet, 1), cherryRows};
    if (showing == 1) return {9, linePay(2, bet, 1), cherryRows};
    return {};
}

Window exampleWindow(const Combination& c) {
    Window window{};  // all blank
    for (int r = 0; r < REEL_COUNT; ++r) {
        if (c.symbols[r] == ANY_SYMBOL) continue;
        window[r][c.anywhere ? PAYLINE_ROW - 1 : PAYLINE_ROW] = c.symbols[r];
    }
    return window;
}

}  // namespace plum::rules
