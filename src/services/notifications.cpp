/*
 * Holds the reminder texts with their ids and timing, describes the channel they are sent on, and
 * works out when each is due. Come-back reminders go through a delay counted in UTC, greetings
 * through a calendar date and an hour the caller has drawn. The functions keep no state and take
 * the current time as an argument, so the same input gives the same fire time.
 */
#include "services/notifications.h"

#include <string>

namespace plum {

// U+2605 BLACK STAR opens every text; the once-only greetings add U+FE0E, the text
// presentation selector, right after it.
const std::array<DelayReminder, 6> COME_BACK_REMINDERS = {{
    {3, 259200, "\u2605Come back to Plum Parade and Get Fruity Wins! "},
    {4, 604800, "\u2605You're missing FREE CREDITS and a chance of BIG WIN!"},
    {5, 1350000, "\u2605Let's enjoy lucky with Plum Parade!"},
    {6, 2592000, "\u2605Hey! Plum Parade is waiting for your BIG WIN!!"},
    {7, 5184000, "\u2605Just SPIN and get REWARDS on Plum Parade!!"},
    {8, 7776000, "\u2605Come & check your LEADERBOARD RANK now! FREE CREDITS are ready!"},
}};

const std::array<DateReminder, 14> DATE_REMINDERS = {{
    {101, "xxxx-01-01", "\u2605Lucky New Year with Plum Parade!!"},
    {102, "xxxx-02-14", "\u2605Happy Valentine's Day! Come back & Enjoy Plum Parade!"},
    {103, "xxxx-03-17", "\u2605Plum Parade is a perfect game to celebrate St. Patrick's Day!"},
    {104, "xxxx-07-04", "\u2605Play Plum Parade and celebrate this Independence Day!"},
    {105, "xxxx-10-31", "\u2605Plum Parade wishes scary BIG win in this Halloween!"},
    {106, "xxxx-12-24", "\u2605Merry Christmas!! Let's make a big win with Plum Parade!"},
    {107, "xxxx-12-25", "\u2605We hope your Christmas be lucky with Plum Parade!!"},
    {214, "2021-06-20",
     "\u2605\uFE0EHappy Father's Day!! Time to make a BIG WIN with Plum Parade!!"},
    {215, "2021-11-25", "\u2605\uFE0EHappy Thanksgiving!! Come & Play Plum Parade!!"},
    {221, "2022-02-01", "\u2605\uFE0EHappy Lunar New Year with Plum Parade!!"},
    {222, "2022-04-17", "\u2605\uFE0EHappy Easter!! Come & Play Plum Parade!!"},
    {223, "2022-05-08", "\u2605\uFE0EHappy Mother's Day!! Come & Play Plum Parade!!"},
    {224, "2022-06-19",
     "\u2605\uFE0EHappy Father's Day!! Time to make a BIG WIN with Plum Parade!!"},
    {225, "2022-11-24", "\u2605\uFE0EHappy Thanksgiving!! Come & Play Plum Parade!!"},
}};

namespace {

constexpr std::string_view YEAR_PATTERN = "xxxx";
constexpr int IMPORTANCE_DEFAULT = 3;
constexpr int LOCKSCREEN_PRIVATE = 0;

}  // namespace

NotificationChannel reminderChannel() {
    NotificationChannel channel;
    channel.id = REMINDER_CHANNEL;
    channel.name = "Default Channel";
    channel.description = "Generic notifications";
    channel.importance = IMPORTANCE_DEFAULT;
    channel.lockscreenVisibility = LOCKSCREEN_PRIVATE;
    return channel;
}

// The delay is added before the conversion to local time, so it counts elapsed seconds: 259200 is
// exactly 72 hours later.
LocalDateTime fireTimeByDelay(Ticks utcNow, std::int64_t delaySecond) {
    return localFromUtc(utcNow + delaySecond * TICKS_PER_SECOND);
}

std::optional<LocalDateTime> fireTimeByDate(std::string_view fireDate,
                                            const LocalDateTime& localNow, int hour) {
    std::string date(fireDate);
    const auto pattern = date.find(YEAR_PATTERN);
    const bool yearly = pattern != std::string::npos;
    // In 2023 "xxxx-02-14" becomes "2023-02-14"; a fixed date has no pattern and is parsed as it
    // stands.
    if (yearly) date.replace(pattern, YEAR_PATTERN.size(), std::to_string(localNow.year));
    std::optional<LocalDateTime> fire = parseLocalDate(date);
    if (!fire) return std::nullopt;
    // The hour has to be set before the fixed-date comparison below, which depends on it.
    fire->hour = hour;
    // Both days are counted within the current local year, so a leap day shifts them alike. On
    // 2023-03-17 (day 76), February 14 (day 45) moves to 2024, while July 4 stays in 2023.
    if (yearly) {
        // By day of the year alone: a greeting that falls on today stays today.
        if (dayOfYear(*fire) < dayOfYear(localNow)) ++fire->year;
        return fire;
    }
    // With hour 15, a fixed greeting for today is still returned at 14:00 but dropped at 16:00.
    if (*fire < localNow) return std::nullopt;
    return fire;
}

}  // namespace plum
