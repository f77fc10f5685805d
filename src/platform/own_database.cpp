/*
 * Opens an SQLite file in stages, so that the schema touches it only after it has passed the
 * checks. The file system is asked first, then the first bytes are read, then SQLite opens the
 * file and checkExisting() judges its content, and the schema runs last. A stage that says no puts
 * its reason in refusal and returns null, which closes a connection already opened.
 */
#include "platform/own_database.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "runtime/sqlite_schema.h"

namespace plum {
namespace {

using sqlite_schema::collectRows;

// How long the checks at opening wait for another connection's lock, in milliseconds:
// once, at start.
constexpr int OPEN_BUSY_TIMEOUT_MS = 2000;

bool writable(const std::filesystem::path& path) {
    return sqlite_schema::writable(path.c_str());
}

// SQLite takes a file shorter than its header as a new database and would write over it.
bool startsAsDatabase(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[16] = {};
    in.read(magic, sizeof magic);
    // An empty file counts as new, and one that cannot be read also gives 0 here and is left for
    // SQLite to report. A file of 10 bytes is refused. The length 16 takes in the closing zero
    // byte.
    return in.gcount() == 0 ||
           (in.gcount() == sizeof magic &&
            std::string_view(magic, sizeof magic) == std::string_view("SQLite format 3\0", 16));
}

// Why an existing database may not be used, or empty when it may.
std::string checkExisting(sqlite3* db, const char* schema) {
    std::vector<std::string> names;
    // Opening alone does not read the file's content; this query does, so a bad header shows here.
    const int rc = collectRows(db, "SELECT name FROM sqlite_master", names);
    // An extended code holds its primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267
    // & 0xff is 11, SQLITE_CORRUPT.
    if ((rc & 0xff) == SQLITE_NOTADB) return "is not a database, left unchanged";
    if ((rc & 0xff) == SQLITE_CORRUPT)
        return std::string("is damaged, left unchanged (") + sqlite3_errmsg(db) + ")";
    if (rc != SQLITE_OK) return std::string("cannot be read (") + sqlite3_errmsg(db) + ")";
    std::vector<std::string> problems;
    if (collectRows(db, "PRAGMA quick_check(1)", problems) != SQLITE_OK ||
        problems != std::vector<std::string>{"ok"}) {
        return "is damaged, left unchanged (" +
               (problems.empty() ? std::string(sqlite3_errmsg(db)) : problems[0]) + ")";
    }
    if (names.empty()) return {};  // a new database
    // The comparison runs one way. A missing table is fine, since the schema makes it afterwards,
    // while one extra object refuses the file.
    const auto objects = sqlite_schema::objectsOf(db);
    const auto own = sqlite_schema::madeBy(schema);
    for (const std::string& object : objects) {
        if (std::find(own.begin(), own.end(), object) == own.end()) {
            return "is another program's database or damaged, left unchanged (its schema "
                   "holds what this program did not make: " +
                   object + ")";
        }
    }
    return {};
}

}  // namespace

DatabaseHandle openOwnDatabase(const std::filesystem::path& file, const char* schema,
                               std::string& refusal, bool onlyRead) {
    std::error_code error;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
        refusal = "its folder cannot be created (" + error.message() + ")";
        return nullptr;
    }
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const bool exists = std::filesystem::exists(file, error);
    if (exists && !std::filesystem::is_regular_file(file, error)) {
        refusal = "is not a regular file, left unchanged";
        return nullptr;
    }
    if (exists && !startsAsDatabase(file)) {
        refusal = "is not a database, left unchanged";
        return nullptr;
    }
    // A read-only file would open read-only: every write would fail, and its journal files
    // would be left beside it.
    if (!onlyRead && (!writable(folder) || (exists && !writable(file)))) {
        refusal = "is read-only, left unchanged";
        return nullptr;
    }
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(
        file.string().c_str(), &raw,
        onlyRead ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite can hand back a connection even when opening failed, and it still has to be closed,
    // so the handle takes it before rc is looked at.
    DatabaseHandle db(raw);
    if (rc != SQLITE_OK) {
        refusal = std::string("cannot be opened (") + (raw ? sqlite3_errmsg(raw) : "no memory") + ")";
        return nullptr;
    }
    sqlite3_busy_timeout(raw, OPEN_BUSY_TIMEOUT_MS);
    refusal = checkExisting(raw, schema);
    // SQLite may fall back to read-only without an error although writing was asked for, so the
    // connection itself is asked.
    if (refusal.empty() && !onlyRead && sqlite3_db_readonly(raw, "main") == 1)
        refusal = "is read-only, left unchanged";
    if (!refusal.empty()) return nullptr;
    if (onlyRead) return db;
    if (sqlite3_exec(raw, schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        refusal = std::string("cannot be set up (") + sqlite3_errmsg(raw) + ")";
        return nullptr;
    }
    return db;
}

}  // namespace plum
