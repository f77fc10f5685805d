// The controller's side of the return reminders (services/notifications.h): the channel it
// registers at creation, both SendNotification operations and the pause handler's set.
#include <string>

#include "game/game.h"
#include "runtime/stage.h"
#include "services/notifications.h"

namespace plum {

namespace {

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

// Channel registration, the last step of the creation hook, at every start of the game.
void Game::RegisterNotificationChannel() {
    context_.services.notifications.registerChannel(reminderChannel());
}

void Game::SendNotification(int id, const std::string& fireDate, const std::string& text) {
    scheduleReminder(context_.services.notifications, id, text, [&] {
        const int hour = R(REMINDER_FIRST_HOUR, REMINDER_END_HOUR);  // drawn once per call, also when skipped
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
