#pragma once
// Instants as 100 ns ticks since 0001-01-01T00:00:00 UTC on the proleptic Gregorian calendar,
// and their two text forms: the general en-US date-and-time form with whole seconds, in which
// saved date-times are stored, and ISO 8601 UTC with seven decimals, which tools and the
// automation protocol use. Every instant is UTC; no text carries a zone of its own.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plum {

using Ticks = std::int64_t;  // 100 ns units since 0001-01-01T00:00:00 UTC
inline constexpr Ticks TICKS_PER_SECOND = 10'000'000;
inline constexpr Ticks TICKS_PER_DAY = 86'400 * TICKS_PER_SECOND;
// 0001-01-01 and the first tick of 10000-01-01: the range the text forms can express.
inline constexpr Ticks MIN_TICKS = 0;
inline constexpr Ticks END_TICKS = 3'652'059 * TICKS_PER_DAY;
// 1970-01-01T00:00:00Z.
inline constexpr Ticks UNIX_EPOCH_TICKS = 719'162 * TICKS_PER_DAY;

// "6/1/2026 12:10:00 PM": M/d/yyyy h:mm:ss AM|PM on the 12-hour clock, fractions of a
// second dropped. Instants outside years 1 to 9999 are clamped to the nearest end.
std::string formatGeneralDateTime(Ticks t);

// Exactly the form formatGeneralDateTime writes: no leading zeros on month, day and hour, a
// four-digit year, upper-case AM/PM, single spaces. Anything else, or a date or time that
// does not exist, gives nullopt.
std::optional<Ticks> parseGeneralDateTime(std::string_view text);

// "2026-06-01T12:10:00.0000000Z", always seven decimals. Clamped like the general form.
std::string formatIso(Ticks t);

// "YYYY-MM-DDTHH:MM:SS" with an optional fraction of 1 to 7 digits, then "Z".
std::optional<Ticks> parseIso(std::string_view text);

// Conversions to and from the Unix clock in nanoseconds. Ticks are rounded towards the past;
// nanoseconds saturate where an instant lies beyond the 64-bit nanosecond range.
Ticks ticksFromUnixNanoseconds(std::int64_t ns);
std::int64_t unixNanosecondsFromTicks(Ticks t);

}  // namespace plum
