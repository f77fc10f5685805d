#pragma once
// Wall-clock readings in the process's local time zone (TZ), whole seconds, no zone: the
// form in which local notifications are given their fire times, "YYYY-MM-DDTHH:MM:SS".
// Readings compare field by field, so an earlier reading is the smaller one.
#include <compare>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/date_time.h"

namespace plum {

struct LocalDateTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    auto operator<=>(const LocalDateTime&) const = default;
};

// The local reading of a UTC instant; the fraction of a second is dropped.
LocalDateTime localFromUtc(Ticks utc);

// 1 for 1 January, up to 365 or 366.
int dayOfYear(const LocalDateTime& t);

// "2026-06-01T18:00:00".
std::string formatLocal(const LocalDateTime& t);

// A "YYYY-MM-DD" date at midnight; nullopt for any other text or a date that does not exist.
std::optional<LocalDateTime> parseLocalDate(std::string_view text);

}  // namespace plum
