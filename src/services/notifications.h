#pragma once
// The return reminders: local notifications that call the player back, scheduled afresh
// under fixed ids each time the game goes to the background, so a reminder replaces its
// earlier copy. The controller's side lives in game/outside_services.cpp (the channel it
// registers at creation, both SendNotification operations and the pause handler's set);
// the fire-time rules are here as plain functions of the local now and the drawn hour.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/notify/notification_scheduler.h"
#include "runtime/local_time.h"

namespace plum {

inline constexpr const char* REMINDER_CHANNEL = "default_channel";
// The drawn hour of a greeting: a full hour from 12:00 to 20:00 local time.
inline constexpr int REMINDER_FIRST_HOUR = 12;
inline constexpr int REMINDER_END_HOUR = 21;  // excluded
inline constexpr const char* REMINDER_SMALL_ICON = "icon_1";
inline constexpr const char* REMINDER_LARGE_ICON = "icon_0";

// Ids 1 and 2: when the next hourly and daily bonus can be claimed.
inline constexpr const char* HOURLY_REMINDER_TEXT =
    "\u2605Time to pick your Hourly Free Credits! Play Plum Parade!";
inline constexpr const char* DAILY_REMINDER_TEXT =
    "\u2605Time to pick your Daily Free Credits! Play Plum Parade!";

// A come-back reminder, some seconds after leaving.
struct DelayReminder {
    int id;
    std::int64_t delaySecond;
    const char* text;
};

// A greeting on a date: a yearly pattern "xxxx-MM-DD" or a fixed "YYYY-MM-DD".
struct DateReminder {
    int id;
    const char* fireDate;
    const char* text;
};

// Ids 3 to 8, in the order they are scheduled.
extern const std::array<DelayReminder, 6> COME_BACK_REMINDERS;
// Ids 101 to 107 (yearly), then 214, 215 and 221 to 225 (once), in the order they are scheduled.
extern const std::array<DateReminder, 14> DATE_REMINDERS;

// The one channel every reminder is sent on.
NotificationChannel reminderChannel();

// Fire time by delay: the local reading of `utcNow` plus `delaySecond` elapsed seconds (so
// across a daylight-saving change the wall-clock hour shifts).
LocalDateTime fireTimeByDelay(Ticks utcNow, std::int64_t delaySecond);

// Fire time by date at the drawn full `hour` (12 to 20). A yearly pattern takes the local
// year and moves to the next year only when its day of the year is before today's; a fixed
// date earlier than `localNow` gives nullopt: nothing is to be scheduled.
std::optional<LocalDateTime> fireTimeByDate(std::string_view fireDate,
                                            const LocalDateTime& localNow, int hour);

}  // namespace plum
