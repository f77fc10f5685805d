#pragma once
// The text forms of the saved values: booleans, integers and the reel entry. Every reader
// falls back to its default on any text that is not exactly of its form, so a damaged or
// foreign entry can never put the game into a state it cannot show.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/rules/machine.h"

namespace plum {

using ReelStops = std::array<int, rules::REEL_COUNT>;

// "True" or "False".
std::string formatBool(bool value);

// "true" or "false" in any case; anything else gives the default.
bool parseBool(std::string_view text, bool defaultValue);

// An optional sign followed by decimal digits, within the 32-bit range. No spaces, no
// exponent, no base prefix.
std::optional<int> parseDecimalInt(std::string_view text);

// "a|b|c": the stop positions of reels 0, 1 and 2. Parts after the third are ignored. A
// missing part, a part that is not a decimal integer, or a position outside
// 0 <= p < stripLengths[reel] gives {0, 0, 0} as a whole, since a position off the strip
// would leave the reel without symbols to show.
ReelStops parseReelEntry(std::string_view text, std::span<const int> stripLengths);

// "4|11|20".
std::string formatReelEntry(const ReelStops& stops);

}  // namespace plum
