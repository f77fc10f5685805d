#pragma once
// Opening an SQLite file that only this program writes, for the desktop stand-ins' own
// records (the games service's, the notification scheduler's). A file that is not a
// database, a damaged one, another program's (any schema object beyond what the caller's
// schema makes) and one this process may not write are refused and left exactly as they
// are, with the reason, so that the caller keeps its record in memory for the run instead.
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

namespace plum {

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using DatabaseHandle = std::unique_ptr<sqlite3, CloseDatabase>;

// Opens `file`, creating it and its folder when missing, and runs `schema` (statements that
// make the tables when missing, "CREATE TABLE IF NOT EXISTS ..."). On refusal: null, and
// `refusal` says why ("is damaged, left unchanged (...)"). With `onlyRead`, an existing file
// is opened read-only and checked the same way, and the schema is not run.
DatabaseHandle openOwnDatabase(const std::filesystem::path& file, const char* schema,
                               std::string& refusal, bool onlyRead = false);

}  // namespace plum
