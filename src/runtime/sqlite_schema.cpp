/*
 * Turns a database's schema into a sorted list of texts, so that a file's objects can be compared
 * with those a schema statement makes in a scratch in-memory database.
 */
#include "runtime/sqlite_schema.h"

#include <fcntl.h>
#include <unistd.h>

namespace plum::sqlite_schema {

int collectRows(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
    return sqlite3_exec(
        db, sql,
        [](void* out, int, char** values, char**) {
            // NULL becomes an empty text; returning 0 lets sqlite3_exec go on to the next row.
            static_cast<std::vector<std::string>*>(out)->emplace_back(values[0] ? values[0] : "");
            return 0;
        },
        &rows, nullptr);
}

std::vector<std::string> objectsOf(sqlite3* db) {
    std::vector<std::string> objects;
    // The coalesce matters for automatic indexes: their sql is NULL, which would turn the whole
    // joined text into NULL.
    collectRows(db,
                "SELECT type || ' ' || name || ' on ' || tbl_name || ': ' || coalesce(sql, '') "
                "FROM sqlite_master ORDER BY name",
                objects);
    return objects;
}

std::vector<std::string> madeBy(const char* schema) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, schema, nullptr, nullptr, nullptr);
    auto objects = objectsOf(db);
    sqlite3_close(db);
    return objects;
}

bool writable(const char* path) {
    return faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0;
}

}  // namespace plum::sqlite_schema
