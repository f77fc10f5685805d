/*
 * Converts tick instants to and from two strict text forms and Unix nanoseconds. Both formatters
 * split an instant into calendar fields with civilFromTicks, which clamps to years 1 to 9999. Both
 * parsers read their text through a Scanner and leave most range checks to ticksFromCivil, which
 * refuses bad fields instead of clamping them. The general form loses the fraction of a second on
 * a round trip, while the ISO form gives back every tick within the range.
 */
#include "runtime/date_time.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

namespace plum {
namespace {

namespace chr = std::chrono;

// Days from 0001-01-01 to 1970-01-01, the epoch of std::chrono::sys_days.
constexpr std::int64_t DAYS_BEFORE_UNIX_EPOCH = UNIX_EPOCH_TICKS / TICKS_PER_DAY;
constexpr Ticks TICKS_PER_MINUTE = 60 * TICKS_PER_SECOND;
constexpr Ticks TICKS_PER_HOUR = 60 * TICKS_PER_MINUTE;
constexpr std::int64_t NANOSECONDS_PER_TICK = 100;

// The defaults spell the first instant of year 1; a parser that reads no fraction relies on its
// zero.
struct CivilTime {
    int year = 1;
    unsigned month = 1;
    unsigned day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    Ticks fraction = 0;  // ticks within the second, 0 to TICKS_PER_SECOND - 1
};

CivilTime civilFromTicks(Ticks t) {
    // After clamping, t is not negative, so division and remainder split it cleanly into whole
    // days and the time within the day. The Unix epoch gives day 719,162, which becomes day 0 for
    // chrono.
    t = std::clamp(t, MIN_TICKS, END_TICKS - 1);
    const Ticks dayStart = t / TICKS_PER_DAY;
    Ticks rest = t % TICKS_PER_DAY;
    const chr::year_month_day date{chr::sys_days{chr::days{dayStart - DAYS_BEFORE_UNIX_EPOCH}}};
    CivilTime c;
    c.year = static_cast<int>(date.year());
    c.month = static_cast<unsigned>(date.month());
    c.day = static_cast<unsigned>(date.day());
    c.hour = static_cast<int>(rest / TICKS_PER_HOUR);
    rest %= TICKS_PER_HOUR;
    c.minute = static_cast<int>(rest / TICKS_PER_MINUTE);
    rest %= TICKS_PER_MINUTE;
    c.second = static_cast<int>(rest / TICKS_PER_SECOND);
    c.fraction = rest % TICKS_PER_SECOND;
    return c;
}

std::optional<Ticks> ticksFromCivil(const CivilTime& c) {
    // chrono accepts years well outside 1 to 9999, so ok() alone would not keep the result within
    // the range the text forms can express.
    if (c.year < 1 || c.year > 9999) return std::nullopt;
    const chr::year_month_day date{chr::year{c.year}, chr::month{c.month}, chr::day{c.day}};
    // Rejects days the month does not have, such as February 29 in a common year.
    if (!date.ok()) return std::nullopt;
    if (c.hour > 23 || c.minute > 59 || c.second > 59) return std::nullopt;
    const std::int64_t days =
        chr::sys_days{date}.time_since_epoch().count() + DAYS_BEFORE_UNIX_EPOCH;
    return days * TICKS_PER_DAY + c.hour * TICKS_PER_HOUR + c.minute * TICKS_PER_MINUTE +
           c.second * TICKS_PER_SECOND + c.fraction;
}

// Reads a strict date-time text from left to right; every step either consumes exactly
// what it expects or reports failure.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    // Exactly `count` decimal digits.
    std::optional<int> fixedDigits(int count) {
        // pos_ never passes the end of the text, so this unsigned subtraction cannot wrap. A
        // failure leaves pos_ where it was.
        if (text_.size() - pos_ < static_cast<std::size_t>(count)) return std::nullopt;
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const char ch = text_[pos_ + static_cast<std::size_t>(i)];
            if (ch < '0' || ch > '9') return std::nullopt;
            value = value * 10 + (ch - '0');
        }
        pos_ += static_cast<std::size_t>(count);
        return value;
    }

    // One or two digits, the first not a zero: month, day and hour of the general form.
    std::optional<int> unpaddedDigits() {
        if (pos_ >= text_.size() || text_[pos_] == '0') return std::nullopt;
        // A second scanner probes for two digits without moving this one. "12/" yields 12, "6/"
        // falls back to the single digit 6, and "123/" yields 12, after which the caller's "/"
        // fails to match.
        const auto two = Scanner(text_.substr(pos_)).fixedDigits(2);
        const int count = two ? 2 : 1;
        return fixedDigits(count);
    }

    // A mismatch consumes nothing, so callers can test for an optional part or try an alternative
    // at the same position.
    bool literal(std::string_view expected) {
        if (text_.substr(pos_, expected.size()) != expected) return false;
        pos_ += expected.size();
        return true;
    }

    // 1 to 7 digits after a decimal point, as ticks.
    std::optional<Ticks> fractionTicks() {
        Ticks value = 0;
        int count = 0;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            if (++count > 7) return std::nullopt;
            value = value * 10 + (text_[pos_++] - '0');
        }
        if (count == 0) return std::nullopt;
        // Pads to seven places, as one tick is the seventh decimal: ".5" becomes 5,000,000 ticks,
        // and ".05" becomes 500,000.
        for (; count < 7; ++count) value *= 10;
        return value;
    }

    bool atEnd() const { return pos_ == text_.size(); }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Converts an hour of the 12-hour clock (1 to 12) and its half of the day to 0 to 23.
int hourOfDay(int hour12, bool pm) {
    // The remainder maps 12 to 0 first, so 12 AM is 0, 12 PM is 12 and 1 PM is 13.
    return hour12 % 12 + (pm ? 12 : 0);
}

}  // namespace

std::string formatGeneralDateTime(Ticks t) {
    const CivilTime c = civilFromTicks(t);
    // Hours 0 and 12 both show as 12, and 13 shows as 1; AM or PM tells them apart, which
    // hourOfDay reverses.
    const int hour12 = c.hour % 12 == 0 ? 12 : c.hour % 12;
    char text[40];
    std::snprintf(text, sizeof text, "%u/%u/%04d %d:%02d:%02d %s", c.month, c.day, c.year, hour12,
                  c.minute, c.second, c.hour < 12 ? "AM" : "PM");
    return text;
}

std::optional<Ticks> parseGeneralDateTime(std::string_view text) {
    Scanner s(text);
    CivilTime c;
    const auto month = s.unpaddedDigits();
    if (!month || !s.literal("/")) return std::nullopt;
    const auto day = s.unpaddedDigits();
    if (!day || !s.literal("/")) return std::nullopt;
    const auto year = s.fixedDigits(4);
    if (!year || !s.literal(" ")) return std::nullopt;
    const auto hour12 = s.unpaddedDigits();
    // Only the upper bound needs a test here, because unpaddedDigits refuses a leading zero. The
    // hour must be checked before conversion, since hourOfDay would fold 13 into 1.
    if (!hour12 || *hour12 > 12 || !s.literal(":")) return std::nullopt;
    const auto minute = s.fixedDigits(2);
    if (!minute || !s.literal(":")) return std::nullopt;
    const auto second = s.fixedDigits(2);
    if (!second || !s.literal(" ")) return std::nullopt;
    const bool pm = s.literal("PM");
    if (!pm && !s.literal("AM")) return std::nullopt;
    if (!s.atEnd()) return std::nullopt;
    c.year = *year;
    c.month = static_cast<unsigned>(*month);
    c.day = static_cast<unsigned>(*day);
    c.hour = hourOfDay(*hour12, pm);
    c.minute = *minute;
    c.second = *second;
    return ticksFromCivil(c);
}

std::string formatIso(Ticks t) {
    const CivilTime c = civilFromTicks(t);
    char text[40];
    // The fraction is zero-padded to seven digits, so 5 ticks print as ".0000005" and not as ".5".
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%07lldZ", c.year, c.month,
                  c.day, c.hour, c.minute, c.second, static_cast<long long>(c.fraction));
    return text;
}

std::optional<Ticks> parseIso(std::string_view text) {
    Scanner s(text);
    CivilTime c;
    const auto year = s.fixedDigits(4);
    if (!year || !s.literal("-")) return std::nullopt;
    const auto month = s.fixedDigits(2);
    if (!month || !s.literal("-")) return std::nullopt;
    const auto day = s.fixedDigits(2);
    if (!day || !s.literal("T")) return std::nullopt;
    const auto hour = s.fixedDigits(2);
    if (!hour || !s.literal(":")) return std::nullopt;
    const auto minute = s.fixedDigits(2);
    if (!minute || !s.literal(":")) return std::nullopt;
    const auto second = s.fixedDigits(2);
    if (!second) return std::nullopt;
    // Once a point is read, at least one digit must follow: "12:10:00Z" is accepted, "12:10:00.Z"
    // is not.
    if (s.literal(".")) {
        const auto fraction = s.fractionTicks();
        if (!fraction) return std::nullopt;
        c.fraction = *fraction;
    }
    if (!s.literal("Z") || !s.atEnd()) return std::nullopt;
    c.year = *year;
    c.month = static_cast<unsigned>(*month);
    c.day = static_cast<unsigned>(*day);
    c.hour = *hour;
    c.minute = *minute;
    c.second = *second;
    return ticksFromCivil(c);
}

Ticks ticksFromUnixNanoseconds(std::int64_t ns) {
    // Floor division, so instants before 1970 round towards the past like those after it.
    std::int64_t ticks = ns / NANOSECONDS_PER_TICK;
    // Division truncates towards zero, so a negative remainder needs one step down: -250 ns gives
    // -2 with remainder -50, and becomes -3 ticks.
    if (ns % NANOSECONDS_PER_TICK < 0) --ticks;
    return UNIX_EPOCH_TICKS + ticks;
}

std::int64_t unixNanosecondsFromTicks(Ticks t) {
    std::int64_t sinceEpoch = 0;
    std::int64_t ns = 0;
    // Signed overflow is undefined in C++, so the builtins detect it instead. 64-bit nanoseconds
    // reach only about 292 years either side of 1970; an instant in year 1 therefore gives the
    // minimum and one in year 9999 the maximum.
    if (__builtin_sub_overflow(t, UNIX_EPOCH_TICKS, &sinceEpoch) ||
        __builtin_mul_overflow(sinceEpoch, NANOSECONDS_PER_TICK, &ns)) {
        return t < UNIX_EPOCH_TICKS ? std::numeric_limits<std::int64_t>::min()
                                    : std::numeric_limits<std::int64_t>::max();
    }
    return ns;
}

}  // namespace plum
