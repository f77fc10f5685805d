/*
 * Plays the notification scheduler on top of a store. Each scheduler call is recorded in calls_
 * first; those that change something then go to the store, where an entry begins as Scheduled and
 * deliverDue() turns it to Delivered once its fire time has passed. Answers given through set()
 * wait apart in told_ and go ahead of the store in status(). report() shows the store's entries,
 * not the told answers.
 */
#include "platform/notify/stand_in_notifications.h"

#include <charconv>

#include "runtime/date_time.h"
#include "runtime/local_time.h"
#include "runtime/service_pump.h"

namespace plum {

nlohmann::json notificationJson(const Notification& n) {
    return {{"title", n.title},          {"text", n.text}, {"small_icon", n.smallIcon},
            {"large_icon", n.largeIcon}, {"fire", n.fire}, {"channel", n.channel}};
}

nlohmann::json channelJson(const NotificationChannel& c) {
    return {{"id", c.id},
            {"name", c.name},
            {"description", c.description},
            {"importance", c.importance},
            {"bypass_dnd", c.bypassDnd},
            {"badge", c.badge},
            {"lights", c.lights},
            {"vibration", c.vibration},
            {"vibration_pattern", c.vibrationPattern},
            {"lockscreen_visibility", c.lockscreenVisibility}};
}

StandInNotifications::StandInNotifications()
    : store_(NotificationStore::open(":memory:", nullptr)) {}

StandInNotifications::StandInNotifications(std::unique_ptr<NotificationStore> store,
                                           ServicePump& pump, const WallClock& clock)
    : store_(std::move(store)) {
    // Marks what fell due while the program was not running, before the first status request can
    // see it.
    deliverDue(clock.now());
    pump.addPoller([this, &clock, second = clock.now() / TICKS_PER_SECOND]() mutable {
        const Ticks now = clock.now();
        // Any change of second counts, a clock set back too. From second 10 to 15 there is one
        // marking, not five; it is enough because it takes everything due up to now. The same call
        // retries writes the store could not make.
        if (now / TICKS_PER_SECOND == second) return;
        second = now / TICKS_PER_SECOND;
        deliverDue(now);
    });
}

void StandInNotifications::deliverDue(Ticks utc) {
    // The store compares this text with the stored fire texts, so both need the same form.
    store_->markDelivered(formatLocal(localFromUtc(utc)));
}

void StandInNotifications::registerChannel(const NotificationChannel& channel) {
    calls_.record("register_channel", channelJson(channel));
    store_->putChannel(channel);
}

NotificationStatus StandInNotifications::status(int id) {
    calls_.record("status", {{"id", id}});
    if (auto told = told_.find(id); told != told_.end()) {
        const NotificationStatus status = told->second;
        told_.erase(told);
        return status;
    }
    const auto entry = store_->find(id);
    return entry ? entry->status : NotificationStatus::Unknown;
}

void StandInNotifications::cancel(int id) {
    calls_.record("cancel", {{"id", id}});
    store_->remove(id);
}

void StandInNotifications::update(int id, const Notification& notification) {
    calls_.record("update", {{"id", id}, {"notification", notificationJson(notification)}});
    // An id that is not kept is recorded but not created. One already delivered becomes Scheduled
    // again.
    if (store_->find(id)) store_->put(id, NotificationStatus::Scheduled, notification);
}

void StandInNotifications::send(int id, const Notification& notification) {
    calls_.record("send", {{"id", id}, {"notification", notificationJson(notification)}});
    store_->put(id, NotificationStatus::Scheduled, notification);
}

std::optional<std::string> StandInNotifications::set(const nlohmann::json& request) {
    if (!request.is_object() || request.size() != 1 || !request.contains("status") ||
        !request["status"].is_object())
        return "set takes {\"status\": {\"<id>\": -1 | 0 | 1 | 2}}";
    // Collected apart first, so a request refused at its third id leaves told_ unchanged.
    std::map<int, NotificationStatus> told;
    for (const auto& [key, value] : request["status"].items()) {
        int id = 0;
        const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), id);
        // The whole key must be the number: "12a" stops at the a, and a number too large for int
        // gives an error.
        if (ec != std::errc() || end != key.data() + key.size())
            return "status ids are whole numbers, not \"" + key + "\"";
        // Read at full width: a narrowing read would take 4294967296 as 0.
        const bool known =
            value.is_number_unsigned()  ? value.get<std::uint64_t>() <= 2
            : value.is_number_integer() ? value.get<std::int64_t>() >= -1 &&
                                              value.get<std::int64_t>() <= 2
                                        : false;
        // A floating-point value is refused even when it is whole, such as 2.0.
        if (!known) return "a status is -1, 0, 1 or 2";
        told[id] = static_cast<NotificationStatus>(value.get<std::int64_t>());
    }
    for (const auto& [id, status] : told) told_[id] = status;
    return std::nullopt;
}

nlohmann::json StandInNotifications::report() const {
    nlohmann::json scheduled = nlohmann::json::array();
    // Delivered entries are listed under "scheduled" too, as are changes not yet in the file.
    for (const auto& entry : store_->entries())
        scheduled.push_back({{"id", entry.id},
                             {"status", static_cast<int>(entry.status)},
                             {"notification", notificationJson(entry.notification)}});
    return {{"scheduled", scheduled}};
}

}  // namespace plum
