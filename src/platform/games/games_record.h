#pragma once
// What the desktop's local games service remembers between runs, in a SQLite database of its
// own: whether the player signed in, the best score posted to each leaderboard, and when each
// achievement was unlocked. A database that cannot be opened leaves the record in memory for
// the run, so the service still answers.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace plum {

class GamesRecord {
public:
    // An empty `file` keeps the record in memory.
    explicit GamesRecord(const std::filesystem::path& file);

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

private:
    struct Close {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };
    bool open(const std::string& name);
    bool run(const char* sql, std::initializer_list<std::string> texts, std::int64_t number = 0);
    std::optional<std::string> readText(const char* sql, const std::string& key);

    std::unique_ptr<sqlite3, Close> db_;
    bool persistent_ = false;
};

}  // namespace plum
