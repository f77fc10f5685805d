#pragma once
// Helpers of the store tests: a second, plain SQLite connection that looks at (or locks) a
// preferences file behind the code's back, and the private folder per test
// (support/temp_folder.h) they work in.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "support/temp_folder.h"

namespace plum::testing {

inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// A second connection to a preferences file, as another process would have.
class Peek {
public:
    explicit Peek(const std::filesystem::path& file) {
        if (sqlite3_open(file.string().c_str(), &db_) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db_);
        }
    }
    ~Peek() { sqlite3_close(db_); }
    Peek(const Peek&) = delete;
    Peek& operator=(const Peek&) = delete;

    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << (error ? error : "?");
        }
        sqlite3_free(error);
    }

    // The first column of the first row of a query, or nullopt when there is no row.
    std::optional<std::string> text(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return std::nullopt;
        }
        std::optional<std::string> value;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            value.emplace(data ? data : "",
                          static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
        }
        sqlite3_finalize(statement);
        return value;
    }

    // The stored value of a preferences key.
    std::optional<std::string> value(const std::string& key) {
        return text("SELECT value FROM prefs WHERE key = " + quote(key));
    }

    int rows() { return std::stoi(text("SELECT count(*) FROM prefs").value_or("-1")); }

private:
    static std::string quote(const std::string& text) {
        char* quoted = sqlite3_mprintf("%Q", text.c_str());
        std::string result(quoted);
        sqlite3_free(quoted);
        return result;
    }

    sqlite3* db_ = nullptr;
};

}  // namespace plum::testing
