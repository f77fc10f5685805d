// The constant span text and the two countdown cuts the reward rows show.
#include "rewards/span_text.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace plum {
namespace {

// A tick is 100 nanoseconds, which is why a fraction has seven digits and one tick under four
// hours ends in .9999999.
constexpr Ticks kS = TICKS_PER_SECOND;

struct SpanCase {
    const char* what;
    Ticks span;
    const char* text;
    const char* hours;    // first 8 characters
    const char* minutes;  // 5 characters from index 3
};

struct SpanText : ::testing::TestWithParam<SpanCase> {};

// Both cuts go by position and not by meaning, so a day count or a minus sign shifts what they
// show. "1.02:03:00" gives "1.02:03:" as its first 8 characters and "2:03:" as the 5 from index 3.
// The most negative span is included because its magnitude does not fit into a signed 64-bit
// value.
INSTANTIATE_TEST_SUITE_P(
    Spans, SpanText,
    ::testing::Values(
        SpanCase{"zero", 0, "00:00:00", "00:00:00", "00:00"},
        SpanCase{"four_hours", 4 * 3600 * kS, "04:00:00", "04:00:00", "00:00"},
        SpanCase{"a_tick_under_four_hours", 4 * 3600 * kS - 1, "03:59:59.9999999", "03:59:59",
                 "59:59"},
        SpanCase{"a_second_under_five_minutes", 299 * kS, "00:04:59", "00:04:59", "04:59"},
        SpanCase{"one_day_exactly", 86400 * kS, "1.00:00:00", "1.00:00:", "0:00:"},
        SpanCase{"a_day_two_hours_three_minutes", (86400 + 2 * 3600 + 3 * 60) * kS, "1.02:03:00",
                 "1.02:03:", "2:03:"},
        SpanCase{"twelve_days", 12 * 86400 * kS + 5 * kS, "12.00:00:05", "12.00:00", "00:00"},
        SpanCase{"half_a_second", kS / 2, "00:00:00.5000000", "00:00:00", "00:00"},
        SpanCase{"negative", -(65 * kS), "-00:01:05", "-00:01:0", ":01:0"},
        SpanCase{"most_negative", INT64_MIN, "-10675199.02:48:05.4775808", "-1067519", "67519"}),
    test::caseName<SpanCase>);

TEST_P(SpanText, FormsDaysOnlyFromADayAndFractionsOnlyWhenThereAreAny) {
    const SpanCase& c = GetParam();
    // The full text is checked beside the cuts, which hide the fraction and often the seconds.
    EXPECT_EQ(formatSpan(c.span), c.text);
    EXPECT_EQ(hoursCountdown(c.span), c.hours);
    EXPECT_EQ(minutesCountdown(c.span), c.minutes);
}

}  // namespace
}  // namespace plum
