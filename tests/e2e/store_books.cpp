// Prints the books of a saved store as one JSON line, for tests that hold a store file
// made elsewhere (the browser page's, copied out of it):
//   plum_store_books --settings FILE STORE
// {"integrity": SQLite's full check, "rows": rows of prefs, "readable": entries of the
// game's keys that read (every row is one when none is damaged), "spins", "credit",
// "winAll"}. Exits 1 when the store does not open as a store.
#include <sqlite3.h>

#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/settings.h"
#include "game/encrypted_prefs.h"
#include "runtime/log.h"
#include "runtime/preferences.h"

namespace {

// Every key the game writes.
const std::vector<std::string> SAVED_KEYS{"isSound", "isReview1.3.3", "hourly",    "daily",
                                          "ad",      "SpinCount",     "Credit",    "Bet",
                                          "Reel1",   "WinAll",        "OpenCount", "banner1.3.3"};

// The first row of a query on the file opened read-only, or SQLite's reason.
std::string firstRow(const std::string& file, const char* query) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, query, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        else
            result = sqlite3_errmsg(db);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || std::string(argv[1]) != "--settings") {
        std::cerr << "usage: plum_store_books --settings FILE STORE\n";
        return 2;
    }
    const std::string store = argv[3];
    if (!std::filesystem::is_regular_file(store)) {
        std::cerr << "plum_store_books: no file " << store << '\n';
        return 1;
    }
    try {
        const plum::Settings settings = plum::loadSettings(argv[2]);
        nlohmann::json books;
        books["integrity"] = firstRow(store, "PRAGMA integrity_check");
        const std::string rows = firstRow(store, "SELECT count(*) FROM prefs");
        books["rows"] = rows.find_first_not_of("0123456789") == std::string::npos ? std::stoi(rows) : -1;
        plum::Log log(false);
        auto prefs = plum::Preferences::open(store, log);
        plum::EncryptedPrefs entries(*prefs, settings.store);
        const std::string absent = "\x01 absent";
        int readable = 0;
        for (const auto& key : SAVED_KEYS)
            if (entries.GetString(key, absent) != absent) ++readable;
        books["readable"] = readable;
        books["spins"] = entries.GetInt("SpinCount", 0);
        books["credit"] = entries.GetInt("Credit", 300);
        books["winAll"] = entries.GetInt("WinAll", 0);
        std::cout << books.dump() << '\n';
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "plum_store_books: " << e.what() << '\n';
        return 1;
    }
}
