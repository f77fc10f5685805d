#pragma once
// The scheduler a desktop or headless player meets: it keeps channels and notifications in
// its store (in the data folder, so they survive restarts) and marks a notification
// delivered once its fire time has passed on the game's wall clock: at start, then once a
// second of that clock. Every "service" answer reports the kept entries as "scheduled".
// "set" {"status": {"<id>": -1 | 0 | 1 | 2}} makes the next status request for that id
// answer so, once.
#include <map>
#include <memory>

#include "platform/call_log.h"
#include "platform/notify/notification_scheduler.h"
#include "platform/notify/notification_store.h"
#include "runtime/wall_clock.h"

namespace plum {

// A channel and a notification as calls are recorded.
nlohmann::json channelJson(const NotificationChannel& channel);
nlohmann::json notificationJson(const Notification& notification);

class ServicePump;

class StandInNotifications : public NotificationScheduler, public SteeredService {
public:
    // Keeps its entries in memory only and delivers nothing by itself.
    StandInNotifications();
    // Keeps its entries in `store`; delivers those due by `clock` now and at every pump in
    // which the clock shows another second. `pump` and `clock` outlive the stand-in's use.
    StandInNotifications(std::unique_ptr<NotificationStore> store, ServicePump& pump,
                         const WallClock& clock);

    // Marks delivered what is due at `utc` (by its local reading).
    void deliverDue(Ticks utc);

    void registerChannel(const NotificationChannel& channel) override;
    NotificationStatus status(int id) override;
    void cancel(int id) override;
    void update(int id, const Notification& notification) override;
    void send(int id, const Notification& notification) override;

    // Rows its store has written so far (see NotificationStore::changes); 0 without one.
    std::int64_t storeChanges() const { return store_ ? store_->changes() : 0; }

    CallLog& calls() override { return calls_; }
    std::optional<std::string> set(const nlohmann::json& request) override;
    nlohmann::json report() const override;

private:
    CallLog calls_;
    std::unique_ptr<NotificationStore> store_;
    std::map<int, NotificationStatus> told_;  // answers for the next status request
};

}  // namespace plum
