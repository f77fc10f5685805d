#include "runtime/preferences.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>
#include <vector>

#include "runtime/regular_file.h"
#include "runtime/sqlite_schema.h"

namespace plum {
namespace {

using sqlite_schema::collectRows;

constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)";
constexpr const char* SELECT_VALUE = "SELECT value FROM prefs WHERE key = ?1";
constexpr const char* UPSERT_VALUE =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

std::string quoted(const std::filesystem::path& file) {
    return "\"" + file.string() + "\"";
}

[[noreturn]] void fail(const std::filesystem::path& file, std::string_view what,
                       std::string_view reason) {
    throw PreferencesError("preferences file " + quoted(file) + ": " + std::string(what) + " (" +
                           std::string(reason) + ")");
}

// Whether a failed SQLite call ran out of room: SQLite's own code, or the system's error of
// the write that failed (a full disk, a quota, the process's file size limit). SQLite does
// not always keep that error, so a failed write or growth of a file also counts when the
// file's disk has less than a megabyte left or the process has a file size limit.
bool outOfRoom(sqlite3* db, int rc, const std::filesystem::path& file) {
    if ((rc & 0xff) == SQLITE_FULL) return true;
    const int error = sqlite3_system_errno(db);
    if (error == ENOSPC || error == EDQUOT || error == EFBIG) return true;
    const int extended = sqlite3_extended_errcode(db);
    if (extended != SQLITE_IOERR_WRITE && extended != SQLITE_IOERR_SHMSIZE &&
        extended != SQLITE_IOERR_TRUNCATE) {
        return false;
    }
    std::error_code ignored;
    const auto folder = file.has_parent_path() ? file.parent_path() : ".";
    const auto space = std::filesystem::space(folder, ignored);
    if (!ignored && space.available < (1u << 20)) return true;
    rlimit limit{};
    return getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

// Fails with `what`, or says the disk is full when that is why SQLite failed.
[[noreturn]] void failFrom(sqlite3* db, int rc, const std::filesystem::path& file,
                           std::string_view what) {
    if (outOfRoom(db, rc, file)) {
        fail(file, "cannot be opened, the disk is full", sqlite3_errmsg(db));
    }
    fail(file, what, sqlite3_errmsg(db));
}

// SQLite takes a file too short for its header as a new, empty database and would write
// over it, and opens one whose header names a newer write format read-only without a word:
// both are refused before SQLite sees them, as is what is not a regular file (opening a FIFO
// would wait forever). A file that cannot be read is left to SQLite.
void requireHeader(const std::filesystem::path& file) {
    const ReadFile start = readRegularFileStart(file, 100);
    if (start.notRegular) {
        fail(file, "is not a regular file, left unchanged",
             "a FIFO, a device or a folder stands in its place");
    }
    if (!start.bytes) return;
    char header[100] = {};
    std::copy(start.bytes->begin(), start.bytes->end(), header);
    const auto size = start.bytes->size();
    if (size == 0) return;  // empty: a new store
    constexpr std::string_view MAGIC("SQLite format 3\0", 16);
    if (size < MAGIC.size() || std::string_view(header, MAGIC.size()) != MAGIC) {
        fail(file, "is not a preferences database, left unchanged",
             "it does not start with the SQLite header");
    }
    // Bytes 18 and 19: the write and read format versions, 1 (rollback journal) or 2 (WAL).
    // A read version SQLite knows with a write version it does not is the silent read-only
    // case; other versions SQLite refuses itself.
    const auto known = [](char version) { return version == 1 || version == 2; };
    if (size == sizeof header && known(header[19]) && !known(header[18])) {
        fail(file, "is damaged, left unchanged",
             "its header names write format version " +
                 std::to_string(static_cast<unsigned char>(header[18])));
    }
}

// What the game's own schema statement makes in an empty database.
const std::vector<std::string>& ownSchema() {
    static const std::vector<std::string> objects = sqlite_schema::madeBy(SCHEMA);
    return objects;
}

bool writable(const std::filesystem::path& path) {
    return sqlite_schema::writable(path.c_str());
}

// The URI that opens the file read-only without any lock or journal file. Immutable is sound
// only while nothing writes the file and its write-ahead journal holds nothing: then the file
// alone is the whole database. A plain read-only open of a WAL database would need its
// shared-memory index, which a read-only folder cannot hold, and in a writable folder would
// leave that index behind, unwritable, for the next start that may write.
std::string immutableUri(const std::filesystem::path& file) {
    // An empty authority before an absolute path, so that a path starting with two slashes
    // is not read as a host name.
    std::string uri = file.is_absolute() ? "file://" : "file:";
    for (const unsigned char ch : file.string()) {
        if (std::isalnum(ch) ||
            std::string_view("/._-~").find(static_cast<char>(ch)) != std::string_view::npos) {
            uri += static_cast<char>(ch);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", ch);
            uri += escaped;
        }
    }
    return uri + "?immutable=1";
}

// Reads the file once, before anything writes, so that a file of another kind, a damaged
// one, or another program's database is refused while it is still untouched. False for an
// empty database, which is a new one.
bool requireDatabase(sqlite3* db, const std::filesystem::path& file) {
    std::vector<std::string> tables;
    const int rc = collectRows(db, "SELECT name FROM sqlite_master WHERE type = 'table'", tables);
    if (rc == SQLITE_NOTADB) {
        fail(file, "is not a preferences database, left unchanged", sqlite3_errmsg(db));
    }
    if (rc == SQLITE_CORRUPT) fail(file, "is damaged, left unchanged", sqlite3_errmsg(db));
    if (rc == SQLITE_READONLY) {
        fail(file, "is read-only and its journal cannot be read with it; left unchanged",
             sqlite3_errmsg(db));
    }
    if (rc != SQLITE_OK) failFrom(db, rc, file, "cannot be read");

    // The quick check reads every page and index entry but skips matching index contents
    // against their tables: a file of a few pages takes well under a millisecond.
    std::vector<std::string> problems;
    if (collectRows(db, "PRAGMA quick_check(1)", problems) != SQLITE_OK) {
        fail(file, "is damaged, left unchanged", sqlite3_errmsg(db));
    }
    if (problems.size() != 1 || problems[0] != "ok") {
        fail(file, "is damaged, left unchanged",
             problems.empty() ? "no check result" : problems[0]);
    }
    if (tables.empty()) return false;
    if (std::find(tables.begin(), tables.end(), "prefs") == tables.end()) {
        fail(file, "is not a preferences database, left unchanged",
             "it holds other tables and no prefs table");
    }
    // Anything beyond the game's own table, such as a trigger, would run its SQL on every
    // save: a schema that is not exactly the game's is taken as damage.
    const std::vector<std::string> objects = sqlite_schema::objectsOf(db);
    if (objects != ownSchema()) {
        const auto& own = ownSchema();
        for (const std::string& object : objects) {
            if (object.starts_with("table prefs ") &&
                std::find(own.begin(), own.end(), object) == own.end()) {
                fail(file, "is not a preferences database (its prefs table has another form), "
                           "left unchanged", object);
            }
        }
        for (const std::string& object : objects) {
            if (std::find(own.begin(), own.end(), object) == own.end()) {
                fail(file, "is damaged, left unchanged",
                     "its schema holds what the game did not make: " + object);
            }
        }
        fail(file, "is damaged, left unchanged", "its schema lacks part of the game's");
    }
    return true;
}

void execute(sqlite3* db, const std::filesystem::path& file, const char* sql) {
    if (const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK) {
        failFrom(db, rc, file, "cannot be set up");
    }
}

// Binds a text without copying it; the caller steps the statement before the text goes away.
void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // An empty view may have no data pointer, which SQLite would bind as NULL.
    const char* data = text.empty() ? "" : text.data();
    sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Steps a statement to its end and makes it ready for the next use.
bool runToEnd(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
}

}  // namespace

void Preferences::CloseConnection::operator()(sqlite3* db) const {
    sqlite3_close(db);
}

void Preferences::FinalizeStatement::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

std::unique_ptr<Preferences> Preferences::open(const std::filesystem::path& file, Log& log,
                                               std::chrono::milliseconds busyTimeout, Clock clock) {
    std::error_code error;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    // A folder that may not be made is a read-only place, as a read-only folder is.
    if (error && error != std::errc::permission_denied &&
        error != std::errc::read_only_file_system) {
        fail(file, "its folder cannot be created", error.message());
    }

    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const bool exists = std::filesystem::exists(file, error);
    if (exists) requireHeader(file);
    if (!writable(folder) || (exists && !writable(file))) {
        return openReadOnly(file, exists, log, busyTimeout, std::move(clock));
    }

    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.string().c_str(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Connection db(raw);
    if (!raw) fail(file, "cannot be opened", "no memory");
    if (rc != SQLITE_OK) failFrom(raw, rc, file, "cannot be opened");
    sqlite3_busy_timeout(raw, static_cast<int>(OPEN_BUSY_TIMEOUT.count()));

    requireDatabase(raw, file);
    // A new file is made in WAL mode from its first commit: making the table then costs no
    // disk sync, where a rollback journal would sync four times for it and four more for
    // the switch to WAL. Nothing the player did is in that commit.
    if (!exists) {
        execute(raw, file, "PRAGMA journal_mode=WAL");
        execute(raw, file, "PRAGMA synchronous=NORMAL");
    }
    // The table is made (when missing) and the statements prepared, which checks the form of
    // an existing table, before anything else changes the file.
    execute(raw, file, SCHEMA);
    Statements statements = prepareStatements(raw, file);
    execute(raw, file, "PRAGMA journal_mode=WAL");
    // In WAL mode NORMAL keeps every commit atomic and survives a crash of the program; only
    // a power cut may lose the last commits. It spares a disk sync on each frame's commit.
    execute(raw, file, "PRAGMA synchronous=NORMAL");
    sqlite3_busy_timeout(raw, static_cast<int>(busyTimeout.count()));
    return std::unique_ptr<Preferences>(
        new Preferences(std::move(db), std::move(statements), log, busyTimeout, std::move(clock)));
}

std::unique_ptr<Preferences> Preferences::openReadOnly(const std::filesystem::path& file,
                                                       bool exists, Log& log,
                                                       std::chrono::milliseconds busyTimeout,
                                                       Clock clock) {
    sqlite3* raw = nullptr;
    Connection db;
    if (exists) {
        // A journal with commits in it (left by a crash) is part of the saved progress, so it
        // is read through SQLite's own read-only WAL support rather than ignored.
        std::error_code error;
        const auto journal = std::filesystem::path(file.string() + "-wal");
        const bool journalHolds = std::filesystem::file_size(journal, error) > 0 && !error;
        const int rc =
            journalHolds
                ? sqlite3_open_v2(file.string().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr)
                : sqlite3_open_v2(immutableUri(file).c_str(), &raw,
                                  SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        db.reset(raw);
        if (rc != SQLITE_OK) {
            fail(file, "cannot be opened", raw ? sqlite3_errmsg(raw) : "no memory");
        }
        sqlite3_busy_timeout(raw, static_cast<int>(OPEN_BUSY_TIMEOUT.count()));
        if (!requireDatabase(raw, file)) db.reset();  // empty: a new player, as with no file
    }
    std::string line;
    if (db) {
        line = "Preferences file " + quoted(file) +
               " is read-only: the saved progress is shown as it is and nothing will be saved";
    } else {
        // Nothing to read and nowhere to write: a database in memory holds the defaults' table
        // for this run only.
        if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            fail(file, "cannot be set up in memory", "no memory");
        }
        db.reset(raw);
        execute(raw, file, SCHEMA);
        line = "Preferences file " + quoted(file) +
               (exists ? " holds no progress and is read-only"
                       : " cannot be created, its folder is read-only") +
               ": playing from the defaults in memory, and nothing will be saved";
    }
    Statements statements = prepareStatements(raw, file);
    sqlite3_busy_timeout(raw, static_cast<int>(busyTimeout.count()));
    log.write(line);
    auto prefs = std::unique_ptr<Preferences>(
        new Preferences(std::move(db), std::move(statements), log, busyTimeout, std::move(clock)));
    prefs->failure_ = "the preferences file or its folder is read-only";
    prefs->readOnly_ = true;
    return prefs;
}

Preferences::Statements Preferences::prepareStatements(sqlite3* db,
                                                       const std::filesystem::path& file) {
    const auto prepare = [&](const char* sql) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) !=
            SQLITE_OK) {
            fail(file,
                 "is not a preferences database (its prefs table has another form), left unchanged",
                 sqlite3_errmsg(db));
        }
        return Statement(raw);
    };
    return Statements{prepare(SELECT_VALUE), prepare(UPSERT_VALUE), prepare("BEGIN IMMEDIATE"),
                      prepare("COMMIT"), prepare("ROLLBACK")};
}

Preferences::Preferences(Connection db, Statements statements, Log& log,
                         std::chrono::milliseconds busyTimeout, Clock clock)
    : db_(std::move(db)),
      statements_(std::move(statements)),
      log_(&log),
      busyTimeout_(busyTimeout),
      clock_(std::move(clock)) {}

Preferences::~Preferences() {
    if (hasPending()) log_->write("Preferences closed with writes not committed");
}

std::optional<std::string> Preferences::get(std::string_view key) const {
    if (const auto it = pending_.find(key); it != pending_.end()) return it->second;

    sqlite3_stmt* select = statements_.select.get();
    bindText(select, 1, key);
    std::optional<std::string> value;
    const int rc = sqlite3_step(select);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        const int size = sqlite3_column_bytes(select, 0);
        value.emplace(text ? text : "", static_cast<std::size_t>(size));
    } else if (rc != SQLITE_DONE) {
        log_->write(std::string("Preferences read failed (") + sqlite3_errmsg(db_.get()) + ")");
    }
    sqlite3_reset(select);
    sqlite3_clear_bindings(select);
    return value;
}

void Preferences::set(std::string key, std::string value) {
    pending_.insert_or_assign(std::move(key), std::move(value));
}

std::vector<std::string> Preferences::pendingKeys() const {
    std::vector<std::string> keys;
    for (const auto& entry : pending_) keys.push_back(entry.first);
    return keys;
}

bool Preferences::commit() {
    if (pending_.empty()) return true;
    if (readOnly_) return false;
    if (!failure_.empty() && clock_() < nextTry_) return false;
    return attempt();
}

bool Preferences::commitWithin(std::chrono::milliseconds bound) {
    if (pending_.empty()) return true;
    if (readOnly_) return false;
    sqlite3_busy_timeout(db_.get(), static_cast<int>(bound.count()));
    const bool landed = attempt();
    sqlite3_busy_timeout(db_.get(), static_cast<int>(busyTimeout_.count()));
    return landed;
}

bool Preferences::attempt() {
    if (runToEnd(statements_.begin.get()) && writePending() && runToEnd(statements_.commit.get())) {
        pending_.clear();
        failure_.clear();
        retryDelay_ = FIRST_RETRY_DELAY;
        return true;
    }
    // Keep the reason before the rollback replaces SQLite's last error.
    const std::string reason = sqlite3_errmsg(db_.get());
    if (!sqlite3_get_autocommit(db_.get())) runToEnd(statements_.rollback.get());
    if (failure_.empty())
        log_->write("Preferences commit failed, writes kept for retry (" + reason + ")");
    failure_ = reason;
    nextTry_ = clock_() + retryDelay_;
    retryDelay_ = std::min(2 * retryDelay_, LONGEST_RETRY_DELAY);
    return false;
}

bool Preferences::writePending() {
    sqlite3_stmt* upsert = statements_.upsert.get();
    for (const auto& [key, value] : pending_) {
        bindText(upsert, 1, key);
        bindText(upsert, 2, value);
        if (!runToEnd(upsert)) return false;
    }
    return true;
}

}  // namespace plum
