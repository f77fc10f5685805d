#pragma once
// The scheduler a headless player meets: it keeps its entries in memory and reports them as
// "scheduled" in every "service" answer. "set" {"status": {"<id>": -1 | 0 | 1 | 2}} makes the
// next status request for that id answer so, once. Keeping entries in the data folder across
// runs and marking them delivered belong to the desktop scheduler still to come.
#include <map>

#include "platform/call_log.h"
#include "platform/notify/notification_scheduler.h"

namespace plum {

// A channel and a notification as calls are recorded.
nlohmann::json channelJson(const NotificationChannel& channel);
nlohmann::json notificationJson(const Notification& notification);

class StandInNotifications : public NotificationScheduler, public SteeredService {
public:
    void registerChannel(const NotificationChannel& channel) override;
    NotificationStatus status(int id) override;
    void cancel(int id) override;
    void update(int id, const Notification& notification) override;
    void send(int id, const Notification& notification) override;

    CallLog& calls() override { return calls_; }
    std::optional<std::string> set(const nlohmann::json& request) override;
    nlohmann::json report() const override;

private:
    struct Entry {
        NotificationStatus status;
        Notification notification;
    };
    CallLog calls_;
    std::map<int, Entry> entries_;
    std::map<int, NotificationStatus> told_;  // answers for the next status request
};

}  // namespace plum
