/*
 * Splits a tick count's magnitude into days, clock fields and a tick fraction, and prints them as
 * text. The two countdown functions cut fixed character ranges out of that text, so its field
 * widths and order cannot change without them.
 */
#include "rewards/span_text.h"

#include <cstdio>

namespace plum {

std::string formatSpan(Ticks span) {
    // The magnitude as unsigned, so the most negative span does not overflow.
    const bool negative = span < 0;
    const unsigned long long all = negative ? 0ULL - static_cast<unsigned long long>(span)
                                            : static_cast<unsigned long long>(span);
    const unsigned long long perSecond = TICKS_PER_SECOND;
    const unsigned long long fraction = all % perSecond;
    const unsigned long long seconds = all / perSecond;
    const unsigned long long days = seconds / 86400;

    char buffer[64];
    int n = 0;
    if (negative) buffer[n++] = '-';
    if (days > 0) n += std::snprintf(buffer + n, sizeof buffer - n, "%llu.", days);
    n += std::snprintf(buffer + n, sizeof buffer - n, "%02llu:%02llu:%02llu", seconds / 3600 % 24,
                       seconds / 60 % 60, seconds % 60);
    if (fraction > 0) std::snprintf(buffer + n, sizeof buffer - n, ".%07llu", fraction);
    return buffer;
}

std::string hoursCountdown(Ticks remaining) {
    return formatSpan(remaining).substr(0, 8);
}

// For 4 min 59 s the full text is "00:04:59"; starting at index 3 skips the hours and their colon,
// which leaves "04:59".
std::string minutesCountdown(Ticks remaining) {
    return formatSpan(remaining).substr(3, 5);
}

}  // namespace plum
