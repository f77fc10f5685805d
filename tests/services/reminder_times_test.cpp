// The fire-time rules of the return reminders, by date at a drawn hour and by delay, and the
// local readings they are built on.
#include <gtest/gtest.h>

#include "runtime/date_time.h"
#include "runtime/local_time.h"
#include "services/notifications.h"
#include "support/case_name.h"
#include "support/time_zone.h"

namespace plum {
namespace {

// Expects the full 16 characters with zero padding, because the offsets are fixed and the parsed
// date is dereferenced unchecked. Only the first ten characters go to parseLocalDate, which
// refuses a trailing "T". From "2022-05-08T15:30", offset 11 gives 15 and offset 14 gives 30.
LocalDateTime at(const char* text) {
    // "YYYY-MM-DDTHH:MM" as a local reading.
    LocalDateTime t = *parseLocalDate(std::string_view(text).substr(0, 10));
    t.hour = std::stoi(std::string(text + 11, 2));
    t.minute = std::stoi(std::string(text + 14, 2));
    return t;
}

// A `fireDate` with "xxxx" for the year recurs yearly; one with a real year happens once and can
// be missed for good.
struct DateCase {
    const char* what;
    const char* leaving;   // local "YYYY-MM-DDTHH:MM"
    const char* fireDate;  // as the reminder gives it
    int hour;
    const char* expected;  // local fire time, or "" when nothing is to be scheduled
};

class FireTimeByDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(FireTimeByDate, FollowsTheYearAndSkipRules) {
    const DateCase& c = GetParam();
    const auto fire = fireTimeByDate(c.fireDate, at(c.leaving), c.hour);
    // Wrapped in a string so that the text is tested, not the pointer.
    if (std::string(c.expected).empty()) {
        // The message is evaluated only when the check fails, which is when `fire` holds a value
        // to dereference.
        EXPECT_FALSE(fire) << formatLocal(*fire);
    } else {
        // Stops the test here if nothing was scheduled, so the next line never reads an empty
        // optional.
        ASSERT_TRUE(fire);
        EXPECT_EQ(formatLocal(*fire), c.expected);
    }
}

// Leaves at 15:30 on the day itself, so the drawn hour decides: 15 is already past and gives "",
// while 16 gives fires[0]. `hour` must lie between 12 and 20, since it indexes names from 12 and
// fires from 16.
DateCase mothersDay(int hour) {
    static const char* const fires[] = {"2022-05-08T16:00:00", "2022-05-08T17:00:00",
                                        "2022-05-08T18:00:00", "2022-05-08T19:00:00",
                                        "2022-05-08T20:00:00"};
    static const char* const names[] = {
        "MothersDayAt12IsSkipped", "MothersDayAt13IsSkipped", "MothersDayAt14IsSkipped",
        "MothersDayAt15IsSkipped", "MothersDayAt16IsSent",    "MothersDayAt17IsSent",
        "MothersDayAt18IsSent",    "MothersDayAt19IsSent",    "MothersDayAt20IsSent"};
    return {names[hour - 12], "2022-05-08T15:30", "2022-05-08", hour,
            hour >= 16 ? fires[hour - 16] : ""};
}

// Yearly dates are judged by day alone: on 24 December at 21:00 an hour of 14 still gives that
// same day, though it is past. Once the day is over the next year is taken, as from 31 December
// 2024 to 25 December 2025. Dates with a fixed year are skipped instead of moved.
INSTANTIATE_TEST_SUITE_P(
    Rules, FireTimeByDate,
    ::testing::Values(
        DateCase{"NewYearOnFirstOfMarchIsNextYear", "2021-03-01T10:00", "xxxx-01-01", 12,
                 "2022-01-01T12:00:00"},
        DateCase{"StPatricksOnFirstOfMarchIsThisYear", "2021-03-01T10:00", "xxxx-03-17", 20,
                 "2021-03-17T20:00:00"},
        DateCase{"ChristmasEveAt21StaysTodayThoughPast", "2022-12-24T21:00", "xxxx-12-24", 14,
                 "2022-12-24T14:00:00"},
        DateCase{"ChristmasDayOnChristmasEveIsTomorrow", "2022-12-24T21:00", "xxxx-12-25", 18,
                 "2022-12-25T18:00:00"},
        DateCase{"YearlyAfterItsDayInALeapYearIsNextYear", "2024-12-31T08:00", "xxxx-12-25", 13,
                 "2025-12-25T13:00:00"},
        DateCase{"YearlyLaterInALeapYearIsThisYear", "2024-03-01T08:00", "xxxx-03-17", 13,
                 "2024-03-17T13:00:00"},
        mothersDay(12), mothersDay(13), mothersDay(14), mothersDay(15), mothersDay(16),
        mothersDay(17), mothersDay(18), mothersDay(19), mothersDay(20),
        DateCase{"FixedDateInAnEarlierYearIsSkipped", "2022-11-25T09:00", "2021-06-20", 20, ""},
        DateCase{"LastFixedDateIsSkippedTheDayAfter", "2022-11-25T09:00", "2022-11-24", 20, ""},
        DateCase{"FixedDateLaterIsSent", "2022-05-08T15:30", "2022-11-24", 12,
                 "2022-11-24T12:00:00"}),
    test::caseName<DateCase>);

struct DelayCase {
    const char* what;
    const char* zone;
    const char* leavingUtc;
    std::int64_t delaySecond;
    const char* expected;  // local fire time
};

class FireTimeByDelay : public ::testing::TestWithParam<DelayCase> {};

TEST_P(FireTimeByDelay, IsTheLocalNowPlusElapsedSeconds) {
    const DelayCase& c = GetParam();
    // Must be in place before the calls below and outlive them, because the local reading depends
    // on the zone.
    test::ScopedTimeZone zone(c.zone);
    EXPECT_EQ(formatLocal(fireTimeByDelay(*parseIso(c.leavingUtc), c.delaySecond)), c.expected);
}

// The delay counts elapsed seconds, so a clock change in between moves the local hour. In the
// spring case 11:00 UTC is 12:00 local; 259200 seconds, three days, later it is again 11:00 UTC
// but 13:00 local. The autumn case goes from 12:00 to 11:00 over 30 days. 1350000 seconds are 15
// days (1296000) plus 15 hours (54000).
INSTANTIATE_TEST_SUITE_P(
    Rules, FireTimeByDelay,
    ::testing::Values(DelayCase{"Id5IsFifteenDaysFifteenHours", "UTC0", "2026-06-01T12:00:00Z",
                                1350000, "2026-06-17T03:00:00"},
                      DelayCase{"ReadInTheLocalZone", test::US_EASTERN, "2026-06-01T12:00:00Z",
                                259200, "2026-06-04T08:00:00"},
                      DelayCase{"SpringForwardShiftsTheWallClockHour", test::CENTRAL_EUROPE,
                                "2026-03-27T11:00:00Z", 259200, "2026-03-30T13:00:00"},
                      DelayCase{"FallBackShiftsTheWallClockHour", test::CENTRAL_EUROPE,
                                "2026-10-20T10:00:00Z", 2592000, "2026-11-19T11:00:00"},
                      DelayCase{"FractionOfASecondIsDropped", "UTC0", "2026-06-01T12:00:00.9Z", 600,
                                "2026-06-01T12:10:00"}),
    test::caseName<DelayCase>);

TEST(LocalTime, DatesAreReadStrictly) {
    EXPECT_EQ(formatLocal(*parseLocalDate("2021-06-20")), "2021-06-20T00:00:00");
    // In turn: a month without its zero, 29 February outside a leap year, month 13, the yearly
    // pattern, and one character too many.
    for (const char* bad : {"2021-6-20", "2021-02-29", "2021-13-01", "xxxx-01-01", "2021-06-20T"})
        EXPECT_FALSE(parseLocalDate(bad)) << bad;
    // Days count from 1, so the last day of a leap year is 366.
    EXPECT_EQ(dayOfYear(*parseLocalDate("2024-12-31")), 366);
    EXPECT_EQ(dayOfYear(*parseLocalDate("2023-01-01")), 1);
}

}  // namespace
}  // namespace plum
