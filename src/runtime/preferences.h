#pragma once
// The runtime's persistent preferences: a text-to-text store in one SQLite file (table
// prefs(key, value), WAL journal). Writes are held in memory, seen at once by reads, and land
// together in one transaction when the frame loop commits them at the end of a frame and on
// pause and quit. A commit that fails keeps its writes pending for the next one, so a stall
// of the file never loses a write and never lands half of a frame's writes. A frame's commit
// waits at most a few milliseconds for another connection's lock; after a failure the next
// tries come after a growing back-off, and the log gets one line per outage. A file or folder
// the game may not write is opened read-only: one log line says so, the saved values read as
// they are, and every commit fails at once, keeping its writes pending.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // How long a frame's commit waits for another connection's lock before it fails.
    static constexpr std::chrono::milliseconds DEFAULT_BUSY_TIMEOUT{2};
    // How long opening waits for another connection's lock: once, before the first frame.
    static constexpr std::chrono::milliseconds OPEN_BUSY_TIMEOUT{2000};
    // The wait after a failed commit before the next frame tries again, doubling per failure.
    static constexpr std::chrono::milliseconds FIRST_RETRY_DELAY{50};
    static constexpr std::chrono::milliseconds LONGEST_RETRY_DELAY{2000};

    // Opens the file, creating it and its folder when missing. A non-empty file that is not
    // an SQLite database (even one byte), a damaged one (also a header that would make it
    // read-only), and one whose schema is not exactly the game's (a trigger, an index, a
    // view, another table) are refused with PreferencesError and left exactly as they were;
    // so is a store that cannot be opened for want of room, and the error says the disk is
    // full. A file or folder
    // this process may not write is opened read-only and left exactly as it was; with no file
    // to read either, the store lives in memory for this run. `clock` times the back-off
    // (tests step it).
    static std::unique_ptr<Preferences> open(
        const std::filesystem::path& file, Log& log,
        std::chrono::milliseconds busyTimeout = DEFAULT_BUSY_TIMEOUT,
        Clock clock = std::chrono::steady_clock::now);

    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // The pending write of the key if there is one, else the stored value.
    std::optional<std::string> get(std::string_view key) const;

    // Replaces the key's value at the next commit.
    void set(std::string key, std::string value);

    // A frame's commit: writes every pending write in one transaction. True when nothing was
    // pending or all of it landed; false when the transaction failed or was not tried yet
    // (the back-off after a failure), in which case nothing landed and every write stays
    // pending. The first failure of an outage writes one line to the log.
    bool commit();

    // The last commit, on quit: one try that waits up to `bound` for another connection's
    // lock, back-off or not. The same result as commit().
    bool commitWithin(std::chrono::milliseconds bound);

    bool hasPending() const { return !pending_.empty(); }
    // The keys of the pending writes, in key order.
    std::vector<std::string> pendingKeys() const;
    // SQLite's reason for the last failed commit, or that the store is read-only; empty when
    // the last one landed.
    const std::string& failure() const { return failure_; }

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
    static std::unique_ptr<Preferences> openReadOnly(const std::filesystem::path& file, bool exists,
                                                     Log& log,
                                                     std::chrono::milliseconds busyTimeout,
                                                     Clock clock);
    Preferences(Connection db, Statements statements, Log& log,
                std::chrono::milliseconds busyTimeout, Clock clock);
    bool attempt();
    bool writePending();

    // Declared first so that it is closed after the statements are finalised.
    Connection db_;
    Statements statements_;
    Log* log_;
    std::chrono::milliseconds busyTimeout_;
    Clock clock_;
    std::map<std::string, std::string, std::less<>> pending_;
    std::string failure_;  // non-empty during an outage
    std::chrono::steady_clock::time_point nextTry_{};
    std::chrono::milliseconds retryDelay_ = FIRST_RETRY_DELAY;
    bool readOnly_ = false;  // nothing can be written: commits fail without trying
};

}  // namespace plum
