/*
 * Evaluates each stop combination once at a fixed bet, so that later spins are mere lookups.
 */
#include "par/stop_results.h"

#include <limits>
#include <stdexcept>

namespace plum::par {

StopResults::StopResults(int bet) : bet_(bet) {
    const WindowEvaluation evaluate(bet);
    constexpr int L = rules::STRIP_LENGTH;
    entries_.reserve(static_cast<std::size_t>(L) * L * L);
    // The last stop varies fastest, as index() expects: with 26 stops, {1, 2, 3} lands at (1 * 26
    // + 2) * 26 + 3 = 731.
    for (int e0 = 0; e0 < L; ++e0) {
        for (int e1 = 0; e1 < L; ++e1) {
            for (int e2 = 0; e2 < L; ++e2) {
                const StopResult r = evaluate({e0, e1, e2});
                if (r.pay < 0 || r.pay > std::numeric_limits<std::uint16_t>::max())
                    throw std::out_of_range("a pay does not fit the stop results table");
                entries_.push_back(
                    {static_cast<std::uint16_t>(r.pay), static_cast<std::uint8_t>(r.winType)});
            }
        }
    }
}

}  // namespace plum::par
