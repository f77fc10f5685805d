/*
 * Converts UTC ticks into local calendar fields, and those fields to and from text. The C library
 * applies the time zone in that first conversion; day counting, formatting and parsing then work
 * on the bare fields, with chrono's calendar types supplying date arithmetic and validity.
 */
#include "runtime/local_time.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace plum {
namespace {

namespace chr = std::chrono;

chr::year_month_day dateOf(const LocalDateTime& t) {
    return chr::year_month_day{chr::year{t.year}, chr::month{static_cast<unsigned>(t.month)},
                               chr::day{static_cast<unsigned>(t.day)}};
}

// Any sign, space or letter gives nullopt. Callers pass at most four characters, which keeps the
// value within int.
std::optional<int> digits(std::string_view text) {
    int value = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        value = value * 10 + (ch - '0');
    }
    return value;
}

}  // namespace

LocalDateTime localFromUtc(Ticks utc) {
    Ticks sinceEpoch = utc - UNIX_EPOCH_TICKS;
    // Whole seconds towards the past, so an instant before 1970 keeps its second.
    Ticks seconds = sinceEpoch / TICKS_PER_SECOND;
    // Division truncates towards zero: one tick before the epoch gives 0 with a negative
    // remainder, and this step makes it -1.
    if (sinceEpoch % TICKS_PER_SECOND < 0) --seconds;
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&time, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

int dayOfYear(const LocalDateTime& t) {
    const chr::sys_days date{dateOf(t)};
    const chr::sys_days newYear{chr::year{t.year} / chr::January / 1};
    // 1 January differs by 0 days and counts as 1.
    return static_cast<int>((date - newYear).count()) + 1;
}

std::string formatLocal(const LocalDateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

std::optional<LocalDateTime> parseLocalDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto year = digits(text.substr(0, 4));
    const auto month = digits(text.substr(5, 2));
    const auto day = digits(text.substr(8, 2));
    if (!year || !month || !day) return std::nullopt;
    LocalDateTime t{*year, *month, *day, 0, 0, 0};
    // chrono accepts year 0, so it is refused separately; ok() refuses dates such as 2026-02-30.
    if (t.year < 1 || !dateOf(t).ok()) return std::nullopt;
    return t;
}

}  // namespace plum
