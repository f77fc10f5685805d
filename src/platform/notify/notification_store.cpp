/*
 * Keeps channels and notifications in SQLite tables, with a layer of unwritten changes in memory
 * in front of them. A change is placed in pendingChannel_ or pending_ first, and flush() then
 * moves everything waiting into the file in one transaction. Reads of notifications look at the
 * waiting changes as well as the rows, so callers see their own changes at once. While outage_ is
 * set, new changes only wait, and the next markDelivered() is what tries the file again.
 */
#include "platform/notify/notification_store.h"

#include <sqlite3.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/own_database.h"
#include "runtime/log.h"
#include "runtime/sqlite_schema.h"

namespace plum {
namespace {

// How long a write waits for another connection's lock (a listing running meanwhile, or
// another program), in milliseconds: as the preferences' frame commit, since writes run
// inside a frame. Writes that could not be made are kept and retried a second later.
constexpr int BUSY_TIMEOUT_MS = 2;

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
// The values carry no column names, so the numbers follow the column order of the channels table
// in SCHEMA and must change with it.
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
// Times are compared as text, so fire and the bound time must share a form whose text order is
// time order: "09:00" sorts before "10:00", but "9:00" would sort after it.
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
    // Parameters count from 1, while the result columns below count from 0. SQLITE_TRANSIENT makes
    // SQLite copy the text during the call, so a temporary such as the JSON text in writeChannel()
    // may be gone before step().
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
    // The values go in the member order of Notification, which has the fire time fifth, while the
    // select returns it as column 2.
    e.notification = {s.text(3), s.text(4), s.text(5), s.text(6), s.text(2), s.text(7)};
    return e;
}

}  // namespace

std::unique_ptr<NotificationStore> NotificationStore::open(const std::filesystem::path& file,
                                                           Log* log) {
    const std::string name = file.string();
    DatabaseHandle db;
    if (name == ":memory:") {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr);
        db.reset(raw);
        if (sqlite3_exec(raw, SCHEMA, nullptr, nullptr, nullptr) != SQLITE_OK) {
            throw NotificationStoreError("notifications cannot be kept in memory (" +
                                         std::string(sqlite3_errmsg(raw)) + ")");
        }
    } else {
        std::string refusal;
        db = openOwnDatabase(file, SCHEMA, refusal);
        if (!db) throw NotificationStoreError("notifications file \"" + name + "\" " + refusal);
    }
    // Replaces the longer wait that openOwnDatabase() sets for its checks: 2000 ms at opening, 2
    // ms from here on.
    sqlite3_busy_timeout(db.get(), BUSY_TIMEOUT_MS);
    return std::unique_ptr<NotificationStore>(new NotificationStore(std::move(db), log));
}

std::unique_ptr<NotificationStore> NotificationStore::openToList(
    const std::filesystem::path& file) {
    if (sqlite_schema::writable(file.c_str())) return open(file, nullptr);
    std::string refusal;
    DatabaseHandle db = openOwnDatabase(file, SCHEMA, refusal, /*onlyRead=*/true);
    if (!db) throw NotificationStoreError("notifications file \"" + file.string() + "\" " + refusal);
    return std::unique_ptr<NotificationStore>(new NotificationStore(std::move(db), nullptr));
}

// SQLite counts from zero for each connection, so two values can only be compared within one
// store's life.
std::int64_t NotificationStore::changes() const {
    return sqlite3_total_changes64(db_.get());
}

NotificationStore::~NotificationStore() {
    log_ = nullptr;  // the log may be gone already; a last failure goes unsaid
    flush();
}

bool NotificationStore::flush() {
    // outage_ is left as it is: with nothing to write, nothing has shown that the file takes
    // writes again.
    if (!pendingChannel_ && pending_.empty()) return true;
    // Takes the write lock at the start, so waiting for another connection happens here and not
    // halfway through the changes.
    bool landed = sqlite3_exec(db_.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (landed && pendingChannel_) landed = writeChannel(*pendingChannel_);
    for (auto it = pending_.begin(); landed && it != pending_.end(); ++it) {
        landed = it->second ? writeEntry(*it->second) : writeRemoval(it->first);
    }
    if (landed) landed = sqlite3_exec(db_.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!landed) {
        // Copied before ROLLBACK, which would replace the connection's error message.
        const std::string reason = sqlite3_errmsg(db_.get());
        // Autocommit is on when no transaction is open, because BEGIN failed or SQLite rolled back
        // by itself; a ROLLBACK then would only be another error.
        if (!sqlite3_get_autocommit(db_.get()))
            sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        if (!outage_ && log_)
            log_->write("Notifications: cannot be kept in the file for now, kept for a retry (" +
                        reason + ")");
        outage_ = true;
        return false;
    }
    // Dropped only after COMMIT. A failed flush keeps the whole set, and repeating it gives the
    // same rows, because each write replaces or deletes by key.
    pending_.clear();
    pendingChannel_.reset();
    outage_ = false;
    return true;
}

void NotificationStore::write() {
    // During an outage the writes wait for the retry a second later (markDelivered), so that
    // a pause of many writes does not wait for the lock once per write.
    if (!outage_) flush();
}

// Must run right after the failing call, since sqlite3_errmsg() tells of the connection's latest
// one. Stays silent in an outage, which already has its line.
void NotificationStore::logFailure(const char* what) const {
    if (log_ && !outage_)
        log_->write(std::string("Notifications: cannot ") + what + " (" +
                    sqlite3_errmsg(db_.get()) + ")");
}

bool NotificationStore::writeChannel(const NotificationChannel& c) {
    Statement s(db_.get(), UPSERT_CHANNEL);
    s.bind(1, c.id).bind(2, c.name).bind(3, c.description).bind(4, c.importance);
    s.bind(5, c.bypassDnd).bind(6, c.badge).bind(7, c.lights).bind(8, c.vibration);
    s.bind(9, nlohmann::json(c.vibrationPattern).dump()).bind(10, c.lockscreenVisibility);
    return s.step() == SQLITE_DONE;
}

bool NotificationStore::writeEntry(const Entry& e) {
    const Notification& n = e.notification;
    Statement s(db_.get(), UPSERT_NOTIFICATION);
    s.bind(1, std::int64_t{e.id}).bind(2, statusValue(e.status)).bind(3, n.fire).bind(4, n.title);
    s.bind(5, n.text).bind(6, n.smallIcon).bind(7, n.largeIcon).bind(8, n.channel);
    return s.step() == SQLITE_DONE;
}

// Deleting an id without a row also ends in SQLITE_DONE, so withdrawing something never kept
// counts as written.
bool NotificationStore::writeRemoval(int id) {
    Statement s(db_.get(), DELETE_NOTIFICATION);
    s.bind(1, std::int64_t{id});
    return s.step() == SQLITE_DONE;
}

void NotificationStore::putChannel(const NotificationChannel& channel) {
    pendingChannel_ = channel;
    write();
}

std::optional<NotificationStore::Entry> NotificationStore::find(int id) const {
    // An empty value means withdrawn and is returned as nothing, even if the file still has the
    // row.
    if (const auto it = pending_.find(id); it != pending_.end()) return it->second;
    Statement s(db_.get(), SELECT_NOTIFICATION);
    s.bind(1, std::int64_t{id});
    const int rc = s.step();
    if (rc == SQLITE_ROW) return entryOf(s);
    if (rc != SQLITE_DONE) logFailure("read a notification");
    return std::nullopt;
}

// Lays the waiting changes over the rows: with 1 and 2 in the file, and a withdrawal of 2 and a
// new 3 waiting, the result is 1 and 3. The map keeps the ids in order after the merge.
std::vector<NotificationStore::Entry> NotificationStore::entries() const {
    std::map<int, Entry> byId;
    Statement s(db_.get(), SELECT_ALL_NOTIFICATIONS);
    int rc = 0;
    while ((rc = s.step()) == SQLITE_ROW) {
        Entry e = entryOf(s);
        byId.insert_or_assign(e.id, std::move(e));
    }
    if (rc != SQLITE_DONE) logFailure("read the notifications");
    for (const auto& [id, entry] : pending_) {
        if (entry) {
            byId.insert_or_assign(id, *entry);
        } else {
            byId.erase(id);
        }
    }
    std::vector<Entry> out;
    for (auto& [id, entry] : byId) out.push_back(std::move(entry));
    return out;
}

void NotificationStore::put(int id, NotificationStatus status, const Notification& n) {
    pending_.insert_or_assign(id, Entry{id, status, n});
    write();
}

void NotificationStore::remove(int id) {
    // The empty value has to be stored, not just the waiting entry erased: the file may hold a row
    // for this id that must still be deleted.
    pending_.insert_or_assign(id, std::nullopt);
    write();
}

void NotificationStore::markDelivered(const std::string& localNow) {
    // Pending writes first, so that what they keep is marked too; in an outage, nothing more.
    if (!flush()) return;
    Statement s(db_.get(), MARK_DELIVERED);
    s.bind(1, statusValue(NotificationStatus::Delivered));
    s.bind(2, statusValue(NotificationStatus::Scheduled)).bind(3, localNow);
    if (s.step() != SQLITE_DONE) {
        // Logged before outage_ is set, because logFailure() is silent once it is. From then on
        // put() and remove() only wait, until a later call here gets through.
        logFailure("mark notifications delivered");
        outage_ = true;
        return;
    }
    outage_ = false;  // the file takes writes again: the next ones go in at once
}

}  // namespace plum
