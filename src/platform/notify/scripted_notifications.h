#pragma once
// A test double of the scheduler: records every call; `statuses` holds what status answers
// per id (Unknown when absent). It keeps no entries: the stand-in does.
#include <map>

#include "platform/call_log.h"
#include "platform/notify/notification_scheduler.h"
#include "platform/notify/stand_in_notifications.h"

namespace plum {

class ScriptedNotifications : public NotificationScheduler {
public:
    void registerChannel(const NotificationChannel& channel) override {
        calls.record("register_channel", channelJson(channel));
    }
    NotificationStatus status(int id) override {
        calls.record("status", {{"id", id}});
        auto it = statuses.find(id);
        return it == statuses.end() ? NotificationStatus::Unknown : it->second;
    }
    void cancel(int id) override { calls.record("cancel", {{"id", id}}); }
    void update(int id, const Notification& n) override {
        calls.record("update", {{"id", id}, {"notification", notificationJson(n)}});
    }
    void send(int id, const Notification& n) override {
        calls.record("send", {{"id", id}, {"notification", notificationJson(n)}});
    }

    CallLog calls;
    std::map<int, NotificationStatus> statuses;
};

}  // namespace plum
