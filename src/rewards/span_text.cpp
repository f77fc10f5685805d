/*
 * Builds a span's text from its magnitude by integer division, then cuts both countdowns out of
 * that text by position. The cuts fit a non-negative span of less than a day; a sign or a days
 * part shifts the digits.
 */
#include "rewards/span_text.h"

#include <string>

namespace plum {

namespace {

// `value` in decimal, with leading zeros up to `width` digits.
void appendPadded(std::string& out, unsigned long long value, std::size_t width) {
    const std::string digits = std::to_string(value);
    if (digits.size() < width) out.append(width - digits.size(), '0');
    out += digits;
}

}  // namespace

std::string formatSpan(Ticks span) {
    // The magnitude as unsigned, so the most negative span does not overflow.
    const bool negative = span < 0;
    const unsigned long long all = negative ? 0ULL - static_cast<unsigned long long>(span)
                                            : static_cast<unsigned long long>(span);
    const unsigned long long perSecond = TICKS_PER_SECOND;
    const unsigned long long fraction = all % perSecond;
    const unsigned long long seconds = all / perSecond;
    const unsigned long long days = seconds / 86400;

    std::string text;
    if (negative) text += '-';
    if (days > 0) text += std::to_string(days) + '.';
    // 1 d 2 h 3 min is 93780 s: 26 whole hours, and 26 % 24 leaves 2.
    appendPadded(text, seconds / 3600 % 24, 2);
    text += ':';
    appendPadded(text, seconds / 60 % 60, 2);
    text += ':';
    appendPadded(text, seconds % 60, 2);
    if (fraction > 0) {
        text += '.';
        // Without the zeros, 5 ticks would read as ".5", half a second, instead of ".0000005".
        appendPadded(text, fraction, 7);
    }
    return text;
}

std::string hoursCountdown(Ticks remaining) {
    return formatSpan(remaining).substr(0, 8);
}

std::string minutesCountdown(Ticks remaining) {
    // The hours are dropped: "00:04:59" and "01:04:59" both give "04:59".
    return formatSpan(remaining).substr(3, 5);
}

}  // namespace plum
