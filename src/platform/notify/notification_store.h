#pragma once
// Where the desktop scheduler keeps its channels and notifications, so they survive
// restarts: one SQLite file of its own in the data folder (notifications.sqlite), tables
// channels(id, name, ...) and notifications(id, status, fire, title, text, ...). Every value
// goes in as a bound parameter. A withdrawn notification is deleted: it is not kept.
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/notify/notification_scheduler.h"

struct sqlite3;

namespace plum {

class Log;

// The file cannot be opened or set up.
class NotificationStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class NotificationStore {
public:
    static constexpr const char* FILE_NAME = "notifications.sqlite";

    struct Entry {
        int id = 0;
        NotificationStatus status = NotificationStatus::Scheduled;
        Notification notification;
    };

    // Opens the file, creating it and its folder when missing (":memory:" keeps nothing).
    // Throws NotificationStoreError. Failed writes later on go to `log` as one line each.
    static std::unique_ptr<NotificationStore> open(const std::filesystem::path& file, Log* log);

    ~NotificationStore();
    NotificationStore(const NotificationStore&) = delete;
    NotificationStore& operator=(const NotificationStore&) = delete;

    void putChannel(const NotificationChannel& channel);
    // The entry of an id, if one is kept.
    std::optional<Entry> find(int id) const;
    // Every entry, by id.
    std::vector<Entry> entries() const;
    // Keeps the notification under its id with this status, replacing what was there.
    void put(int id, NotificationStatus status, const Notification& notification);
    void remove(int id);
    // Marks delivered every scheduled entry whose fire time (a local reading) is not later
    // than `localNow`, in the same form.
    void markDelivered(const std::string& localNow);

private:
    NotificationStore(sqlite3* db, Log* log) : db_(db), log_(log) {}
    void logFailure(const char* what) const;

    sqlite3* db_;
    Log* log_;
};

}  // namespace plum
