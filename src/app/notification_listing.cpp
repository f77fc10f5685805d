#include "app/notification_listing.h"

#include "platform/notify/notification_store.h"
#include "runtime/local_time.h"
#include "runtime/wall_clock.h"

namespace plum {
namespace {

const char* statusWord(NotificationStatus status) {
    switch (status) {
        case NotificationStatus::Scheduled:
            return "scheduled";
        case NotificationStatus::Delivered:
            return "delivered";
        case NotificationStatus::Unknown:
            return "unknown";
        case NotificationStatus::Unavailable:
            break;
    }
    return "unavailable";
}

}  // namespace

int listNotifications(const Options& options, std::ostream& out, std::ostream& err) {
    const auto file = options.dataDir / NotificationStore::FILE_NAME;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return 0;  // nothing was ever scheduled here
    try {
        const auto store = NotificationStore::openToList(file);
        const Ticks now = options.clock.value_or(WallClock::systemNow());
        store->markDelivered(formatLocal(localFromUtc(now)));
        for (const auto& entry : store->entries())
            out << entry.id << '\t' << statusWord(entry.status) << '\t' << entry.notification.fire
                << '\t' << entry.notification.text << '\n';
    } catch (const NotificationStoreError& e) {
        err << "plumparade: " << e.what() << '\n';
        return 2;
    }
    return 0;
}

}  // namespace plum
