#pragma once
// What the desktop's local games service remembers between runs, in a SQLite database of its
// own: whether the player signed in, the best score posted to each leaderboard, and when each
// achievement was unlocked. A database that cannot be opened, or that is damaged, another
// program's or read-only, leaves the record in memory for the run, so the service still
// answers: one log line says so, and the file is left as it is.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/own_database.h"

namespace plum {

class Log;

class GamesRecord {
public:
    // An empty `file` keeps the record in memory. `log` gets the line of a file refused.
    explicit GamesRecord(const std::filesystem::path& file, Log* log = nullptr);

    // False when the file could not be opened and the record lives in memory.
    bool persistent() const { return persistent_; }

    bool signedIn();
    bool setSignedIn(bool signedIn);
    // Keeps the higher of the stored and the posted score. False when nothing could be written.
    bool postScore(const std::string& leaderboard, std::int64_t score);
    std::optional<std::int64_t> bestScore(const std::string& leaderboard);
    // Unlocks at `utc` (ISO text); an achievement already unlocked keeps its first date.
    bool unlock(const std::string& achievement, const std::string& utc);
    std::optional<std::string> unlockedAt(const std::string& achievement);
    // Rows written so far, a count that only grows: a host that copies the files somewhere
    // lasting copies them again when it moved.
    std::int64_t changes() const { return sqlite3_total_changes64(db_.get()); }

private:
    bool run(const char* sql, std::initializer_list<std::string> texts, std::int64_t number = 0);
    std::optional<std::string> readText(const char* sql, const std::string& key);

    DatabaseHandle db_;
    bool persistent_ = false;
};

}  // namespace plum
