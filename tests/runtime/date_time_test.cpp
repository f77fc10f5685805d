/*
 * Pins the conversions between tick counts and two texts, a general form with AM/PM and an ISO
 * form in UTC, and between ticks and Unix nanoseconds. A tick is 100 ns and tick 0 is the start of
 * year 1. Known instants fix the absolute values, a sweep over the whole range checks that writing
 * and reading agree, and lists of near misses fix what the parsers refuse.
 */
#include "runtime/date_time.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using plum::Ticks;
using plum::TICKS_PER_SECOND;

// Tick counts worked out apart from the code: 2000-01-01 is a well-known count, the others
// come from the Unix time of the instant plus the Unix epoch's count.
constexpr Ticks kYear2000 = 630'822'816'000'000'000;
// 719,162 days from 0001-01-01 to 1970-01-01, times 864,000,000,000 ticks a day.
constexpr Ticks kUnixEpoch = 621'355'968'000'000'000;
constexpr Ticks kJune1Noon = 639'159'126'000'000'000;      // 2026-06-01T12:10:00Z
constexpr Ticks kDec23Night = 639'335'847'090'000'000;     // 2026-12-23T01:05:09Z
constexpr Ticks kLeapDayNoon = 638'448'048'000'000'000;    // 2024-02-29T12:00:00Z
constexpr Ticks kJune1Midnight = 639'158'688'000'000'000;  // 2026-06-01T00:00:00Z

struct Instant {
    Ticks ticks;
    const char* general;
    const char* iso;
};

// Covers the places where a 12-hour clock goes wrong (midnight is 12 AM, noon is 12 PM, 11:59 on
// either side), a leap day, and the first and last whole seconds of the range. Entries must be
// whole seconds, or the general text could not be read back to the same ticks.
const Instant kInstants[] = {
    {0, "1/1/0001 12:00:00 AM", "0001-01-01T00:00:00.0000000Z"},
    {kUnixEpoch, "1/1/1970 12:00:00 AM", "1970-01-01T00:00:00.0000000Z"},
    {kYear2000, "1/1/2000 12:00:00 AM", "2000-01-01T00:00:00.0000000Z"},
    {kJune1Noon, "6/1/2026 12:10:00 PM", "2026-06-01T12:10:00.0000000Z"},
    {kDec23Night, "12/23/2026 1:05:09 AM", "2026-12-23T01:05:09.0000000Z"},
    {kLeapDayNoon, "2/29/2024 12:00:00 PM", "2024-02-29T12:00:00.0000000Z"},
    {kJune1Midnight - TICKS_PER_SECOND, "5/31/2026 11:59:59 PM", "2026-05-31T23:59:59.0000000Z"},
    {kJune1Midnight + 11 * 3600 * TICKS_PER_SECOND + 59 * 60 * TICKS_PER_SECOND,
     "6/1/2026 11:59:00 AM", "2026-06-01T11:59:00.0000000Z"},
    {plum::END_TICKS - TICKS_PER_SECOND, "12/31/9999 11:59:59 PM", "9999-12-31T23:59:59.0000000Z"},
};

TEST(DateTime, WritesAndReadsKnownInstants) {
    // Each direction is compared with a fixed value, since a formatter and a parser sharing one
    // mistake would still round-trip.
    for (const Instant& instant : kInstants) {
        EXPECT_EQ(plum::formatGeneralDateTime(instant.ticks), instant.general);
        EXPECT_EQ(plum::parseGeneralDateTime(instant.general), instant.ticks) << instant.general;
        EXPECT_EQ(plum::formatIso(instant.ticks), instant.iso);
        EXPECT_EQ(plum::parseIso(instant.iso), instant.ticks) << instant.iso;
    }
}

TEST(DateTime, GeneralFormDropsFractionsAndIsoKeepsThem) {
    // One tick short of 12:10:01, so a general form that rounded instead of cutting would show the
    // next second.
    const Ticks t = kJune1Noon + 9'999'999;
    EXPECT_EQ(plum::formatGeneralDateTime(t), "6/1/2026 12:10:00 PM");
    EXPECT_EQ(plum::formatIso(t), "2026-06-01T12:10:00.9999999Z");
    // Fraction digits count from the left: "5" is half a second, 5,000,000 ticks, while "0000001"
    // is a single tick.
    EXPECT_EQ(plum::parseIso("2026-06-01T12:10:00.5Z"), kJune1Noon + 5'000'000);
    EXPECT_EQ(plum::parseIso("2026-06-01T12:10:00.0000001Z"), kJune1Noon + 1);
    EXPECT_EQ(plum::parseIso("2026-06-01T12:10:00Z"), kJune1Noon);
}

TEST(DateTime, BothFormsRoundTripAcrossTheWholeRange) {
    // A step that is no whole number of seconds, minutes or days, to visit every field.
    constexpr Ticks step = 12'345'678'901'237;
    // About 14.3 days a step, so roughly 256,000 instants; ASSERT stops at the first failure
    // instead of reporting thousands.
    for (Ticks t = 0; t < plum::END_TICKS; t += step) {
        ASSERT_EQ(plum::parseGeneralDateTime(plum::formatGeneralDateTime(t)),
                  t - t % TICKS_PER_SECOND)
            << plum::formatIso(t);
        ASSERT_EQ(plum::parseIso(plum::formatIso(t)), t);
    }
}

TEST(DateTime, OutOfRangeInstantsAreClamped) {
    EXPECT_EQ(plum::formatIso(-1), "0001-01-01T00:00:00.0000000Z");
    EXPECT_EQ(plum::formatGeneralDateTime(std::numeric_limits<Ticks>::max()),
              "12/31/9999 11:59:59 PM");
}

// Only the exact text the formatter would write is accepted: no leading zeros on month, day or
// hour, two digits for minutes and seconds, single spaces, capital AM or PM. Days are checked
// against month and year, so 2/29/2025 fails although 2/29/2024 is read above.
TEST(DateTime, GeneralFormIsReadStrictly) {
    const char* rejected[] = {
        "",
        "6/1/2026 12:10:00",
        "6/1/2026 12:10:00 pm",
        "6/1/2026 12:10:00 PM ",
        " 6/1/2026 12:10:00 PM",
        "6/1/2026  12:10:00 PM",
        "06/1/2026 12:10:00 PM",
        "6/01/2026 12:10:00 PM",
        "6/1/2026 01:10:00 PM",
        "6/1/26 12:10:00 PM",
        "6/1/02026 12:10:00 PM",
        "6/1/2026 12:10 PM",
        "6/1/2026 12:1:00 PM",
        "6/1/2026 13:10:00 PM",
        "6/1/2026 0:10:00 AM",
        "6/1/2026 12:60:00 PM",
        "6/1/2026 12:10:60 PM",
        "2/30/2026 12:10:00 PM",
        "2/29/2025 12:10:00 PM",
        "13/1/2026 12:10:00 PM",
        "6/31/2026 12:10:00 PM",
        "1/1/0000 12:00:00 AM",
        "2026-06-01T12:10:00.0000000Z",
        "6/1/2026 12:10:00 PMZ",
        "6-1-2026 12:10:00 PM",
    };
    for (const char* text : rejected) {
        EXPECT_EQ(plum::parseGeneralDateTime(text), std::nullopt) << '"' << text << '"';
    }
}

// Here fields are zero-padded and the capital Z is required. The fraction may be absent, but a
// point needs one to seven digits after it, as an eighth would be finer than a tick.
TEST(DateTime, IsoFormIsReadStrictly) {
    const char* rejected[] = {
        "",
        "2026-06-01T12:10:00",
        "2026-06-01T12:10:00z",
        "2026-06-01T12:10:00+00:00",
        "2026-06-01 12:10:00Z",
        "2026-06-01T12:10:00.Z",
        "2026-06-01T12:10:00.12345678Z",
        "2026-06-01T24:00:00Z",
        "2026-13-01T00:00:00Z",
        "2026-02-29T00:00:00Z",
        "0000-01-01T00:00:00Z",
        "2026-6-01T12:10:00Z",
        "2026-06-01T12:10:00.0000000Z ",
    };
    for (const char* text : rejected) {
        EXPECT_EQ(plum::parseIso(text), std::nullopt) << '"' << text << '"';
    }
}

// Division by 100 must round down, not towards zero: 199 gives 1, but -1 gives -1 and -101 gives
// -2.
TEST(DateTime, ConvertsUnixNanosecondsRoundingTowardsThePast) {
    EXPECT_EQ(plum::ticksFromUnixNanoseconds(0), kUnixEpoch);
    EXPECT_EQ(plum::ticksFromUnixNanoseconds(1'780'315'800'000'000'000), kJune1Noon);
    EXPECT_EQ(plum::ticksFromUnixNanoseconds(199), kUnixEpoch + 1);
    EXPECT_EQ(plum::ticksFromUnixNanoseconds(-1), kUnixEpoch - 1);
    EXPECT_EQ(plum::ticksFromUnixNanoseconds(-100), kUnixEpoch - 1);
    EXPECT_EQ(plum::ticksFromUnixNanoseconds(-101), kUnixEpoch - 2);
    EXPECT_EQ(plum::unixNanosecondsFromTicks(kJune1Noon + 3), 1'780'315'800'000'000'300);
    // 64-bit nanoseconds reach only about 292 years either side of 1970, so both ends of the tick
    // range saturate instead of overflowing.
    EXPECT_EQ(plum::unixNanosecondsFromTicks(0), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(plum::unixNanosecondsFromTicks(plum::END_TICKS),
              std::numeric_limits<std::int64_t>::max());
}

}  // namespace
