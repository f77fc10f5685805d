#include "services/notifications.h"

#include <string>

#include "game/game.h"
#include "runtime/stage.h"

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

// The drawn hour of a greeting: a full hour from 12:00 to 20:00 local time.
constexpr int FIRST_HOUR = 12;
constexpr int END_HOUR = 21;  // excluded
constexpr std::string_view YEAR_PATTERN = "xxxx";
constexpr int IMPORTANCE_DEFAULT = 3;
constexpr int LOCKSCREEN_PRIVATE = 0;

// Schedules one reminder: a delivered copy is withdrawn first; a scheduled one takes the new
// record; any other status sends afresh. `fireTime` is asked after the status steps and may
// give nullopt, in which case nothing is sent or updated.
template <class FireTime>
void scheduleReminder(NotificationScheduler& scheduler, int id, const std::string& text,
                      FireTime fireTime) {
    const NotificationStatus status = scheduler.status(id);
    if (status == NotificationStatus::Delivered) scheduler.cancel(id);
    const std::optional<LocalDateTime> fire = fireTime();
    if (!fire) return;
    const Notification record{Game::PROJECT_NAME,  text,
                              REMINDER_SMALL_ICON, REMINDER_LARGE_ICON,
                              formatLocal(*fire),  REMINDER_CHANNEL};
    if (status == NotificationStatus::Scheduled) {
        scheduler.update(id, record);
    } else {
        scheduler.send(id, record);
    }
}

// Whole seconds from `utcNow` to `due`, the fraction cut off.
std::int64_t secondsUntil(Ticks utcNow, Ticks due) {
    return (due - utcNow) / TICKS_PER_SECOND;
}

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

LocalDateTime fireTimeByDelay(Ticks utcNow, std::int64_t delaySecond) {
    return localFromUtc(utcNow + delaySecond * TICKS_PER_SECOND);
}

std::optional<LocalDateTime> fireTimeByDate(std::string_view fireDate,
                                            const LocalDateTime& localNow, int hour) {
    std::string date(fireDate);
    const auto pattern = date.find(YEAR_PATTERN);
    const bool yearly = pattern != std::string::npos;
    if (yearly) date.replace(pattern, YEAR_PATTERN.size(), std::to_string(localNow.year));
    std::optional<LocalDateTime> fire = parseLocalDate(date);
    if (!fire) return std::nullopt;
    fire->hour = hour;
    if (yearly) {
        // By day of the year alone: a greeting that falls on today stays today.
        if (dayOfYear(*fire) < dayOfYear(localNow)) ++fire->year;
        return fire;
    }
    if (*fire < localNow) return std::nullopt;
    return fire;
}

// Channel registration, the last step of the creation hook, at every start of the game.
void Game::RegisterNotificationChannel() {
    context_.services.notifications.registerChannel(reminderChannel());
}

void Game::SendNotification(int id, const std::string& fireDate, const std::string& text) {
    scheduleReminder(context_.services.notifications, id, text, [&] {
        const int hour = R(FIRST_HOUR, END_HOUR);  // drawn once per call, also when skipped
        return fireTimeByDate(fireDate, localFromUtc(stage()->clock().now()), hour);
    });
}

void Game::SendNotification(int id, std::int64_t delaySecond, const std::string& text) {
    scheduleReminder(context_.services.notifications, id, text, [&] {
        return std::optional(fireTimeByDelay(stage()->clock().now(), delaySecond));
    });
}

// The pause handler's set, in order. A bonus that can already be claimed leaves its
// reminder as it was.
void Game::ScheduleReturnReminders() {
    const Ticks now = stage()->clock().now();
    if (hourly > now) SendNotification(1, secondsUntil(now, hourly), HOURLY_REMINDER_TEXT);
    if (daily > now) SendNotification(2, secondsUntil(now, daily), DAILY_REMINDER_TEXT);
    for (const DelayReminder& r : COME_BACK_REMINDERS)
        SendNotification(r.id, r.delaySecond, r.text);
    for (const DateReminder& r : DATE_REMINDERS) SendNotification(r.id, r.fireDate, r.text);
}

}  // namespace plum
