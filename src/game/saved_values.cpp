/*
 * Turns booleans, integers and reel stops into saved text and back, keeping no state between
 * calls. The reel reader cuts its text at the bars, passes each piece to the integer reader and
 * checks the result against that reel's strip length. A failed integer comes back as an empty
 * optional, which leaves the fallback to the caller.
 */
#include "game/saved_values.h"

#include <algorithm>
#include <charconv>

namespace plum {
namespace {

// Folds only `text`, and only ASCII letters, so `lowerCase` must already be lower case. Texts of
// different length never match.
bool equalsIgnoringCase(std::string_view text, std::string_view lowerCase) {
    return std::equal(
        text.begin(), text.end(), lowerCase.begin(), lowerCase.end(),
        [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

}  // namespace

std::string formatBool(bool value) {
    return value ? "True" : "False";
}

bool parseBool(std::string_view text, bool defaultValue) {
    if (equalsIgnoringCase(text, "true")) return true;
    if (equalsIgnoringCase(text, "false")) return false;
    return defaultValue;
}

std::optional<int> parseDecimalInt(std::string_view text) {
    // std::from_chars takes a minus sign but no plus sign; a plus must be followed by a digit
    // so that "+-5" stays invalid.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    }
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "12x" is caught by `stop != end`;
    // empty text and 2147483648 set `error`.
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

ReelStops parseReelEntry(std::string_view text, std::span<const int> stripLengths) {
    ReelStops stops{};
    if (stripLengths.size() < stops.size()) return {};
    for (std::size_t reel = 0; reel < stops.size(); ++reel) {
        const std::size_t bar = text.find('|');
        // Only the last reel may lack a bar: "4|11" fails at reel 1, and the 4 already stored is
        // dropped.
        if (bar == std::string_view::npos && reel + 1 < stops.size()) return {};
        const auto position = parseDecimalInt(text.substr(0, bar));
        if (!position || *position < 0 || *position >= stripLengths[reel]) return {};
        stops[reel] = *position;
        text.remove_prefix(bar == std::string_view::npos ? text.size() : bar + 1);
    }
    return stops;
}

std::string formatReelEntry(const ReelStops& stops) {
    std::string text;
    for (std::size_t reel = 0; reel < stops.size(); ++reel) {
        if (reel > 0) text += '|';
        text += std::to_string(stops[reel]);
    }
    return text;
}

}  // namespace plum
