#pragma once
// The runtime's persistent preferences: a text-to-text store in one SQLite file (table
// prefs(key, value), WAL journal). Writes are held in memory, seen at once by reads, and land
// together in one transaction when the frame loop commits them at the end of a frame and on
// pause and quit. A commit that fails keeps its writes pending for the next one, so a stall
// of the file never loses a write and never lands half of a frame's writes.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "runtime/log.h"

struct sqlite3;
struct sqlite3_stmt;

namespace plum {

// The preferences file cannot be opened or is not a preferences database.
class PreferencesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Preferences {
public:
    // How long a commit waits for another connection's lock before it fails and is retried.
    static constexpr std::chrono::milliseconds DEFAULT_BUSY_TIMEOUT{2000};

    // Opens the file, creating it and its folder when missing. A file that is not an SQLite
    // database is refused with PreferencesError and left exactly as it was.
    static std::unique_ptr<Preferences> open(
        const std::filesystem::path& file, Log& log,
        std::chrono::milliseconds busyTimeout = DEFAULT_BUSY_TIMEOUT);

    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // The pending write of the key if there is one, else the stored value.
    std::optional<std::string> get(std::string_view key) const;

    // Replaces the key's value at the next commit.
    void set(std::string key, std::string value);

    // Writes every pending write in one transaction. True when nothing was pending or all of
    // it landed; false when the transaction failed, in which case nothing landed, one line
    // went to the log and every write stays pending.
    bool commit();

    bool hasPending() const { return !pending_.empty(); }

private:
    struct CloseConnection {
        void operator()(sqlite3* db) const;
    };
    struct FinalizeStatement {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Connection = std::unique_ptr<sqlite3, CloseConnection>;
    using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;
    struct Statements {
        Statement select, upsert, begin, commit, rollback;
    };

    static Statements prepareStatements(sqlite3* db, const std::filesystem::path& file);
    Preferences(Connection db, Statements statements, Log& log);
    bool writePending();

    // Declared first so that it is closed after the statements are finalised.
    Connection db_;
    Statements statements_;
    Log* log_;
    std::map<std::string, std::string, std::less<>> pending_;
};

}  // namespace plum
