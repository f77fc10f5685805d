/*
 * Stores the sign-in, best scores and unlock dates in SQLite through short-lived prepared
 * statements. The constructor opens the file or falls back to an in-memory database with the same
 * schema, so the other methods work on db_ without asking which it is. Writes go through run,
 * which tells whether the statement completed. Reads of scores and dates check the stored type
 * first, since an SQLite column can hold another type than the declared one.
 */
#include "platform/games/games_record.h"

#include "platform/own_database.h"
#include "runtime/log.h"

#include <string_view>
#include <system_error>

namespace plum {

namespace {

// One transaction: a new file is made with one commit (one set of disk syncs), not three.
constexpr const char* kSchema =
    "BEGIN;"
    "CREATE TABLE IF NOT EXISTS account(id INTEGER PRIMARY KEY CHECK (id = 1),"
    " signed_in INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scores(leaderboard TEXT PRIMARY KEY NOT NULL,"
    " score INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS achievements(id TEXT PRIMARY KEY NOT NULL,"
    " unlocked_utc TEXT NOT NULL);"
    "COMMIT;";

// Lets the smart pointer finalize a statement on whichever path a method returns, so none is left
// open when the database closes.
struct Finalize {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

// Null means there is no database or the SQL did not compile; callers test for it before binding.
Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (!db || sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return nullptr;
    }
    return Statement(raw);
}

// Binds the whole text, NUL bytes included, so that no two ids share a row.
void bindWhole(sqlite3_stmt* statement, int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so `text` need not outlive this call.
    sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// An unlock date as unlock() writes it: an ISO date-time text of the UTC day.
bool isUnlockDate(std::string_view text) {
    // The length test comes first, so the fixed positions exist. "2024-03-09T10:00:00Z" has
    // exactly 20 characters and passes. Only the shape is checked: a month 13 would pass too.
    if (text.size() < 20 || text.size() > 40 || text[4] != '-' || text[7] != '-' ||
        text[10] != 'T' || text.back() != 'Z') {
        return false;
    }
    for (const std::size_t at : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[at] < '0' || text[at] > '9') return false;
    return true;
}

}  // namespace

GamesRecord::GamesRecord(const std::filesystem::path& file, Log* log) {
    if (!file.empty()) {
        std::string refusal;
        // A null handle means the file was refused, and `refusal` then holds the reason for the
        // log line.
        db_ = openOwnDatabase(file, kSchema, refusal);
        persistent_ = db_ != nullptr;
        if (!persistent_ && log) {
            log->write("Games service record kept in memory for this run: games file \"" +
                       file.string() + "\" " + refusal);
        }
    }
    if (!persistent_) {
        // Reached for an empty path as well as for a refused file. An in-memory database starts
        // without tables, so the schema must run here or later statements would not prepare.
        sqlite3* raw = nullptr;
        sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr);
        db_.reset(raw);
        sqlite3_exec(raw, kSchema, nullptr, nullptr, nullptr);
    }
}

// Binds `texts` to ?1, ?2, ... and `number` to the parameter after them, then steps once.
bool GamesRecord::run(const char* sql, std::initializer_list<std::string> texts,
                      std::int64_t number) {
    Statement statement = prepare(db_.get(), sql);
    if (!statement) return false;
    int index = 1;
    for (const std::string& text : texts) bindWhole(statement.get(), index++, text);
    // The number is bound only if the SQL has a parameter left for it. The unlock statement has 2
    // parameters and 2 texts, so index is 3 and the number is skipped; the score statement has 2
    // parameters and 1 text, so index is 2 and the score is bound.
    if (sqlite3_bind_parameter_count(statement.get()) >= index)
        sqlite3_bind_int64(statement.get(), index, number);
    return sqlite3_step(statement.get()) == SQLITE_DONE;
}

std::optional<std::string> GamesRecord::readText(const char* sql, const std::string& key) {
    Statement statement = prepare(db_.get(), sql);
    if (!statement) return std::nullopt;
    bindWhole(statement.get(), 1, key);
    if (sqlite3_step(statement.get()) != SQLITE_ROW) return std::nullopt;
    // The type is asked before the text is fetched, because fetching may convert the value.
    if (sqlite3_column_type(statement.get(), 0) != SQLITE_TEXT) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    // Asked after the text, so it counts the UTF-8 bytes, NUL bytes included. The pointer belongs
    // to the statement, hence the copy returned.
    const int size = sqlite3_column_bytes(statement.get(), 0);
    return std::string(text, static_cast<std::size_t>(size));
}

// A new database has no account row, which reads as signed out, as does a failed statement.
bool GamesRecord::signedIn() {
    Statement statement = prepare(db_.get(), "SELECT signed_in FROM account WHERE id = 1");
    return statement && sqlite3_step(statement.get()) == SQLITE_ROW &&
           sqlite3_column_int(statement.get(), 0) != 0;
}

// The table admits the id 1 alone, so a second write updates that row.
bool GamesRecord::setSignedIn(bool signedIn) {
    return run(
        "INSERT INTO account(id, signed_in) VALUES(1, ?1)"
        " ON CONFLICT(id) DO UPDATE SET signed_in = excluded.signed_in",
        {}, signedIn ? 1 : 0);
}

// In the update, `score` is the stored value and `excluded.score` the posted one: with 500 stored,
// posting 300 leaves 500 and still returns true.
bool GamesRecord::postScore(const std::string& leaderboard, std::int64_t score) {
    return run(
        "INSERT INTO scores(leaderboard, score) VALUES(?1, ?2)"
        " ON CONFLICT(leaderboard) DO UPDATE SET score = max(score, excluded.score)",
        {leaderboard}, score);
}

std::optional<std::int64_t> GamesRecord::bestScore(const std::string& leaderboard) {
    Statement statement = prepare(db_.get(), "SELECT score FROM scores WHERE leaderboard = ?1");
    if (!statement) return std::nullopt;
    bindWhole(statement.get(), 1, leaderboard);
    if (sqlite3_step(statement.get()) != SQLITE_ROW) return std::nullopt;
    // Only a whole number is a score; a text or real another hand put there is none.
    if (sqlite3_column_type(statement.get(), 0) != SQLITE_INTEGER) return std::nullopt;
    return sqlite3_column_int64(statement.get(), 0);
}

// A repeated unlock is ignored but the statement completes, so the result is true and the first
// date stands.
bool GamesRecord::unlock(const std::string& achievement, const std::string& utc) {
    return run("INSERT OR IGNORE INTO achievements(id, unlocked_utc) VALUES(?1, ?2)",
               {achievement, utc});
}

// Text that is not shaped like a date counts as locked, so a caller can take the first ten
// characters as the day.
std::optional<std::string> GamesRecord::unlockedAt(const std::string& achievement) {
    auto date = readText("SELECT unlocked_utc FROM achievements WHERE id = ?1", achievement);
    if (date && !isUnlockDate(*date)) return std::nullopt;
    return date;
}

}  // namespace plum
