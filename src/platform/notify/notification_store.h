#pragma once
// Where the desktop scheduler keeps its channels and notifications, so they survive
// restarts: one SQLite file of its own in the data folder (notifications.sqlite), tables
// channels(id, name, ...) and notifications(id, status, fire, title, text, ...). Every value
// goes in as a bound parameter. A withdrawn notification is deleted: it is not kept.
// A file that is damaged, another program's database or read-only is refused untouched at
// opening. Writes wait at most 2 ms for another connection's lock; what could not be
// written is kept in memory (reads see it) and retried with the delivery marking a second
// later, with one log line per outage.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/notify/notification_scheduler.h"
#include "platform/own_database.h"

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
    // Throws NotificationStoreError, the file left as it was. An outage of writes later on
    // goes to `log` as one line.
    static std::unique_ptr<NotificationStore> open(const std::filesystem::path& file, Log* log);
    // Opens an existing file to look at it, read-only when this process may not write it
    // (then nothing is marked delivered or written). Throws NotificationStoreError.
    static std::unique_ptr<NotificationStore> openToList(const std::filesystem::path& file);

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
    // Writes what is pending, then marks delivered every scheduled entry whose fire time (a
    // local reading) is not later than `localNow`, in the same form.
    void markDelivered(const std::string& localNow);

    // Writes that wait for a retry.
    bool hasPending() const { return pendingChannel_ || !pending_.empty(); }
    // Rows written so far, a count that only grows: a host that copies the files somewhere
    // lasting copies them again when it moved.
    std::int64_t changes() const;

private:
    NotificationStore(DatabaseHandle db, Log* log) : db_(std::move(db)), log_(log) {}
    void logFailure(const char* what) const;
    // Writes everything pending in one transaction; false when it failed (kept for later).
    bool flush();
    void write();
    bool writeChannel(const NotificationChannel& channel);
    bool writeEntry(const Entry& entry);
    bool writeRemoval(int id);

    DatabaseHandle db_;
    Log* log_;
    std::optional<NotificationChannel> pendingChannel_;
    std::map<int, std::optional<Entry>> pending_;  // by id; empty: withdrawn
    bool outage_ = false;                          // a write failed and waits for its retry
};

}  // namespace plum
