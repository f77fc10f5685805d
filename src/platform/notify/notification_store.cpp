#include "platform/notify/notification_store.h"

#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <string_view>

#include "runtime/log.h"

namespace plum {
namespace {

// How long a write waits for another connection's lock (a listing running meanwhile), in
// milliseconds: short, as delivery marking runs inside a frame; a failed mark is retried a
// second later.
constexpr int BUSY_TIMEOUT_MS = 100;

// The tables in one transaction: a new file is made with one commit, not one for each.
constexpr const char* SCHEMA =
    "PRAGMA journal_mode=WAL;"
    "BEGIN;"
    "CREATE TABLE IF NOT EXISTS channels(id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL,"
    " description TEXT NOT NULL, importance INTEGER NOT NULL, bypass_dnd INTEGER NOT NULL,"
    " badge INTEGER NOT NULL, lights INTEGER NOT NULL, vibration INTEGER NOT NULL,"
    " vibration_pattern TEXT NOT NULL, lockscreen_visibility INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS notifications(id INTEGER PRIMARY KEY NOT NULL,"
    " status INTEGER NOT NULL, fire TEXT NOT NULL, title TEXT NOT NULL, text TEXT NOT NULL,"
    " small_icon TEXT NOT NULL, large_icon TEXT NOT NULL, channel TEXT NOT NULL);"
    "COMMIT;";
constexpr const char* UPSERT_CHANNEL =
    "INSERT OR REPLACE INTO channels VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";
constexpr const char* UPSERT_NOTIFICATION =
    "INSERT OR REPLACE INTO notifications VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
#define PLUM_SELECT_NOTIFICATIONS \
    "SELECT id, status, fire, title, text, small_icon, large_icon, channel FROM notifications"
constexpr const char* SELECT_NOTIFICATION = PLUM_SELECT_NOTIFICATIONS " WHERE id = ?1";
constexpr const char* SELECT_ALL_NOTIFICATIONS = PLUM_SELECT_NOTIFICATIONS " ORDER BY id";
#undef PLUM_SELECT_NOTIFICATIONS
constexpr const char* DELETE_NOTIFICATION = "DELETE FROM notifications WHERE id = ?1";
constexpr const char* MARK_DELIVERED =
    "UPDATE notifications SET status = ?1 WHERE status = ?2 AND fire <= ?3";

// One prepared statement, finalised when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return statement_ != nullptr; }
    Statement& bind(int index, std::string_view text) {
        // An empty view may have no data pointer, which SQLite would bind as NULL.
        sqlite3_bind_text64(statement_, index, text.empty() ? "" : text.data(), text.size(),
                            SQLITE_TRANSIENT, SQLITE_UTF8);
        return *this;
    }
    Statement& bind(int index, std::int64_t value) {
        sqlite3_bind_int64(statement_, index, value);
        return *this;
    }
    // One step: SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return ok() ? sqlite3_step(statement_) : SQLITE_ERROR; }
    std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
    std::string text(int column) const {
        const auto* data = sqlite3_column_text(statement_, column);
        return data ? reinterpret_cast<const char*>(data) : "";
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

std::int64_t statusValue(NotificationStatus status) {
    return static_cast<std::int64_t>(status);
}

// The entry of the row a SELECT_*NOTIFICATION* statement stands on.
NotificationStore::Entry entryOf(const Statement& s) {
    NotificationStore::Entry e;
    e.id = static_cast<int>(s.integer(0));
    e.status = static_cast<NotificationStatus>(s.integer(1));
    e.notification = {s.text(3), s.text(4), s.text(5), s.text(6), s.text(2), s.text(7)};
    return e;
}

}  // namespace

std::unique_ptr<NotificationStore> NotificationStore::open(const std::filesystem::path& file,
                                                           Log* log) {
    const std::string name = file.string();
    std::error_code error;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    if (error)
        throw NotificationStoreError("notifications file \"" + name +
                                     "\": its folder cannot be created (" + error.message() + ")");
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK && sqlite3_exec(db, SCHEMA, nullptr, nullptr, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
        return std::unique_ptr<NotificationStore>(new NotificationStore(db, log));
    }
    const std::string reason = db ? sqlite3_errmsg(db) : "no memory";
    sqlite3_close(db);
    throw NotificationStoreError("notifications file \"" + name + "\" cannot be used (" + reason +
                                 ")");
}

NotificationStore::~NotificationStore() {
    sqlite3_close(db_);
}

void NotificationStore::logFailure(const char* what) const {
    if (log_)
        log_->write(std::string("Notifications: cannot ") + what + " (" + sqlite3_errmsg(db_) +
                    ")");
}

void NotificationStore::putChannel(const NotificationChannel& c) {
    Statement s(db_, UPSERT_CHANNEL);
    s.bind(1, c.id).bind(2, c.name).bind(3, c.description).bind(4, c.importance);
    s.bind(5, c.bypassDnd).bind(6, c.badge).bind(7, c.lights).bind(8, c.vibration);
    s.bind(9, nlohmann::json(c.vibrationPattern).dump()).bind(10, c.lockscreenVisibility);
    if (s.step() != SQLITE_DONE) logFailure("keep the channel");
}

std::optional<NotificationStore::Entry> NotificationStore::find(int id) const {
    Statement s(db_, SELECT_NOTIFICATION);
    s.bind(1, std::int64_t{id});
    const int rc = s.step();
    if (rc == SQLITE_ROW) return entryOf(s);
    if (rc != SQLITE_DONE) logFailure("read a notification");
    return std::nullopt;
}

std::vector<NotificationStore::Entry> NotificationStore::entries() const {
    std::vector<Entry> out;
    Statement s(db_, SELECT_ALL_NOTIFICATIONS);
    int rc = 0;
    while ((rc = s.step()) == SQLITE_ROW) out.push_back(entryOf(s));
    if (rc != SQLITE_DONE) logFailure("read the notifications");
    return out;
}

void NotificationStore::put(int id, NotificationStatus status, const Notification& n) {
    Statement s(db_, UPSERT_NOTIFICATION);
    s.bind(1, std::int64_t{id}).bind(2, statusValue(status)).bind(3, n.fire).bind(4, n.title);
    s.bind(5, n.text).bind(6, n.smallIcon).bind(7, n.largeIcon).bind(8, n.channel);
    if (s.step() != SQLITE_DONE) logFailure("keep a notification");
}

void NotificationStore::remove(int id) {
    Statement s(db_, DELETE_NOTIFICATION);
    s.bind(1, std::int64_t{id});
    if (s.step() != SQLITE_DONE) logFailure("withdraw a notification");
}

void NotificationStore::markDelivered(const std::string& localNow) {
    Statement s(db_, MARK_DELIVERED);
    s.bind(1, statusValue(NotificationStatus::Delivered));
    s.bind(2, statusValue(NotificationStatus::Scheduled)).bind(3, localNow);
    if (s.step() != SQLITE_DONE) logFailure("mark notifications delivered");
}

}  // namespace plum
