#include "platform/games/games_record.h"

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

struct Finalize {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (!db || sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return nullptr;
    }
    return Statement(raw);
}

}  // namespace

GamesRecord::GamesRecord(const std::filesystem::path& file) {
    if (!file.empty()) {
        std::error_code error;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
        persistent_ = !error && open(file.string());
    }
    if (!persistent_) open(":memory:");
}

bool GamesRecord::open(const std::string& name) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK || sqlite3_exec(raw, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        db_.reset();
        return false;
    }
    return true;
}

// Binds `texts` to ?1, ?2, ... and `number` to the parameter after them, then steps once.
bool GamesRecord::run(const char* sql, std::initializer_list<std::string> texts,
                      std::int64_t number) {
    Statement statement = prepare(db_.get(), sql);
    if (!statement) return false;
    int index = 1;
    for (const std::string& text : texts)
        sqlite3_bind_text(statement.get(), index++, text.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_bind_parameter_count(statement.get()) >= index)
        sqlite3_bind_int64(statement.get(), index, number);
    return sqlite3_step(statement.get()) == SQLITE_DONE;
}

std::optional<std::string> GamesRecord::readText(const char* sql, const std::string& key) {
    Statement statement = prepare(db_.get(), sql);
    if (!statement) return std::nullopt;
    sqlite3_bind_text(statement.get(), 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(statement.get()) != SQLITE_ROW) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    return text ? std::optional<std::string>(text) : std::nullopt;
}

bool GamesRecord::signedIn() {
    Statement statement = prepare(db_.get(), "SELECT signed_in FROM account WHERE id = 1");
    return statement && sqlite3_step(statement.get()) == SQLITE_ROW &&
           sqlite3_column_int(statement.get(), 0) != 0;
}

bool GamesRecord::setSignedIn(bool signedIn) {
    return run(
        "INSERT INTO account(id, signed_in) VALUES(1, ?1)"
        " ON CONFLICT(id) DO UPDATE SET signed_in = excluded.signed_in",
        {}, signedIn ? 1 : 0);
}

bool GamesRecord::postScore(const std::string& leaderboard, std::int64_t score) {
    return run(
        "INSERT INTO scores(leaderboard, score) VALUES(?1, ?2)"
        " ON CONFLICT(leaderboard) DO UPDATE SET score = max(score, excluded.score)",
        {leaderboard}, score);
}

std::optional<std::int64_t> GamesRecord::bestScore(const std::string& leaderboard) {
    Statement statement = prepare(db_.get(), "SELECT score FROM scores WHERE leaderboard = ?1");
    if (!statement) return std::nullopt;
    sqlite3_bind_text(statement.get(), 1, leaderboard.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(statement.get()) != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_int64(statement.get(), 0);
}

bool GamesRecord::unlock(const std::string& achievement, const std::string& utc) {
    return run("INSERT OR IGNORE INTO achievements(id, unlocked_utc) VALUES(?1, ?2)",
               {achievement, utc});
}

std::optional<std::string> GamesRecord::unlockedAt(const std::string& achievement) {
    return readText("SELECT unlocked_utc FROM achievements WHERE id = ?1", achievement);
}

}  // namespace plum
