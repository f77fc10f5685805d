#pragma once
// Small SQLite helpers shared by the stores that check, at opening, that a file holds
// exactly the schema they make (the preferences, the games record, the reminders).
#include <sqlite3.h>

#include <string>
#include <vector>

namespace plum::sqlite_schema {

// The first column of each row of a query into `rows`; SQLite's result code.
int collectRows(sqlite3* db, const char* sql, std::vector<std::string>& rows);

// The objects of a database's schema, one text each (type, name, table and statement), by
// name.
std::vector<std::string> objectsOf(sqlite3* db);

// What the schema statement `schema` makes in an empty database.
std::vector<std::string> madeBy(const char* schema);

// Whether this process may write the file or folder (its effective user; a read-only mount
// refuses even the superuser).
bool writable(const char* path);

}  // namespace plum::sqlite_schema
