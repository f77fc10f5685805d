// The stand-ins' own record files (the games service's and the notification scheduler's)
// met damaged, foreign, read-only or locked: one log line, the record kept in memory for the
// run, and the file exactly as it was, with no journal files beside it.
#include "platform/own_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "platform/games/games_record.h"
#include "platform/notify/notification_store.h"
#include "runtime/log.h"
#include "support/game_fixture.h"

namespace plum {
namespace {

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

void exec(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// A real record file of the kind, made by the code that owns it, with some content.
using Maker = std::function<void(const std::filesystem::path&)>;
const Maker kGames = [](const std::filesystem::path& file) {
    GamesRecord record(file);
    for (int i = 0; i < 300; ++i) record.postScore("lb " + std::to_string(i), i);
};
const Maker kNotifications = [](const std::filesystem::path& file) {
    auto store = NotificationStore::open(file, nullptr);
    for (int i = 0; i < 300; ++i)
        store->put(i, NotificationStatus::Scheduled,
                   {"Plum Parade", std::string(40, 't'), "icon_1", "icon_0", "2026-06-04T12:00:00",
                    "default_channel"});
};

struct Form {
    const char* name;
    // The bytes to put in place of the file, given a real file of the kind in `scratch` and
    // the name of one of its tables.
    std::function<std::string(const std::filesystem::path& scratch, const std::string& table)>
        bytes;
};

const std::vector<Form> kForms = {
    {"Notes", [](const auto&, const auto&) { return std::string("somebody's notes"); }},
    {"OneByte", [](const auto&, const auto&) { return std::string("S"); }},
    {"HeaderThenJunk",
     [](const auto&, const auto&) {
         std::mt19937 engine(3);
         std::string bytes("SQLite format 3\0", 16);
         for (int i = 0; i < 4080; ++i) bytes += static_cast<char>(engine());
         return bytes;
     }},
    {"CutInHalf",
     [](const auto& scratch, const auto&) {
         const std::string whole = readBytes(scratch);
         return whole.substr(0, whole.size() / 2);
     }},
    {"PageCutShort",
     [](const auto& scratch, const auto&) {
         std::string bytes = readBytes(scratch);
         return bytes.substr(0, bytes.size() - 100);
     }},
    {"HeaderForbidsWriting",
     [](const auto& scratch, const auto&) {
         std::string bytes = readBytes(scratch);
         bytes[18] = 3;
         return bytes;
     }},
    {"AnotherProgramsDatabase",
     [](const auto& scratch, const auto&) {
         const auto other = scratch.parent_path() / "other.sqlite";
         exec(other, "CREATE TABLE songs(title TEXT); INSERT INTO songs VALUES('a')");
         return readBytes(other);
     }},
    {"OursWithAnotherProgramsTable",
     [](const auto& scratch, const auto&) {
         exec(scratch, "CREATE TABLE songs(title TEXT)");
         return readBytes(scratch);
     }},
    {"OursWithATrigger",
     [](const auto& scratch, const std::string& table) {
         exec(scratch, "CREATE TRIGGER wipe AFTER INSERT ON " + table + " BEGIN DELETE FROM " +
                           table + "; END");
         return readBytes(scratch);
     }},
};

struct Kind {
    const char* name;
    const char* file;
    Maker make;
    const char* table;  // a table of the kind, for the trigger
    const char* line;   // the start of its one log line
};

const std::vector<Kind> kKinds = {
    {"Games", "games.sqlite", kGames, "scores", "Games service record kept in memory for this run"},
    {"Notifications", NotificationStore::FILE_NAME, kNotifications, "notifications",
     "Notifications kept in memory for this run"},
};

void PrintTo(const Kind& kind, std::ostream* out) {
    *out << kind.name;
}
void PrintTo(const Form& form, std::ostream* out) {
    *out << form.name;
}

class RecordFile : public ::testing::TestWithParam<std::tuple<Kind, Form>> {};

TEST_P(RecordFile, IsRefusedOnceAndLeftAlone) {
    const auto& [kind, form] = GetParam();
    test::GameFixture game;
    game.app.reset();
    const auto data = game.options.dataDir;
    const auto file = data / kind.file;
    const auto scratch = data / "scratch.sqlite";
    std::filesystem::remove(file);
    kind.make(scratch);
    const std::string bytes = form.bytes(scratch, kind.table);
    writeBytes(file, bytes);

    game.start();
    long lines = 0;
    for (const auto& line : game.app->log().all()) lines += line.starts_with(kind.line);
    EXPECT_EQ(lines, 1);
    // The services answer from memory.
    game.stage().pause(true);
    game.stage().pause(false);
    EXPECT_FALSE(game.app->services().notifications.report()["scheduled"].empty());
    EXPECT_TRUE(game.app->services().games.record().postScore("lb_total", 5));
    EXPECT_EQ(game.app->services().games.record().bestScore("lb_total"), 5);
    game.app.reset();

    EXPECT_TRUE(readBytes(file) == bytes) << "the file was changed";
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-shm"));
}

INSTANTIATE_TEST_SUITE_P(
    DamagedOrForeign, RecordFile, ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::ValuesIn(kForms)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace plum
