#include "runtime/preferences.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <optional>
#include <random>
#include <thread>

#include "support/store_test_support.h"

namespace {

using plum::Log;
using plum::Preferences;
using plum::PreferencesError;
using plum::testing::Peek;
using plum::test::TempFolder;

class PreferencesTest : public ::testing::Test {
protected:
    std::unique_ptr<Preferences> open(
        std::chrono::milliseconds busyTimeout = Preferences::DEFAULT_BUSY_TIMEOUT) {
        return Preferences::open(file_, log_, busyTimeout, [this] { return now_; });
    }

    // Lets game-loop time pass for the commit back-off.
    void wait(std::chrono::milliseconds time) { now_ += time; }

    // Lines of the log that report a failed commit.
    std::vector<std::string> commitFailures() const {
        std::vector<std::string> lines;
        for (const auto& line : log_.all()) {
            if (line.starts_with("Preferences commit failed")) lines.push_back(line);
        }
        return lines;
    }

    TempFolder folder_;
    std::filesystem::path file_ = folder_ / "data/nested/prefs.sqlite";
    Log log_{false};
    std::chrono::steady_clock::time_point now_{};
};

TEST_F(PreferencesTest, ReadsSeeWritesBeforeTheyAreCommitted) {
    auto prefs = open();
    Peek peek(file_);
    prefs->set("Credit", "300");
    prefs->set("Credit", "250");  // the later write of a frame wins
    EXPECT_EQ(prefs->get("Credit"), "250");
    EXPECT_TRUE(prefs->hasPending());
    EXPECT_EQ(peek.rows(), 0);

    ASSERT_TRUE(prefs->commit());
    EXPECT_FALSE(prefs->hasPending());
    EXPECT_EQ(peek.value("Credit"), "250");

    prefs->set("Credit", "200");
    EXPECT_EQ(prefs->get("Credit"), "200");  // pending beats stored
    EXPECT_EQ(peek.value("Credit"), "250");
    EXPECT_EQ(prefs->get("missing"), std::nullopt);
}

TEST_F(PreferencesTest, KeepsAnyTextAcrossReopening) {
    const std::vector<std::pair<std::string, std::string>> entries{
        {"", "value of the empty key"},
        {"empty value", ""},
        {"it's'; DROP TABLE prefs; --", "quote ' and \" kept"},
        {"Grüße ★", "text with\na line break"},
        {std::string("nul\0inside", 10), std::string("a\0b", 3)},
    };
    {
        auto prefs = open();
        for (const auto& [key, value] : entries) prefs->set(key, value);
        ASSERT_TRUE(prefs->commit());
    }
    auto reopened = open();
    for (const auto& [key, value] : entries) EXPECT_EQ(reopened->get(key), value) << key;
    EXPECT_EQ(reopened->get("nul"), std::nullopt);
}

TEST_F(PreferencesTest, UsesWriteAheadJournal) {
    auto prefs = open();
    EXPECT_EQ(Peek(file_).text("PRAGMA journal_mode"), "wal");
}

// A trigger makes the third write of the transaction fail, after two have been written.
TEST_F(PreferencesTest, FailedCommitLandsNothingAndTheRetryLandsEverything) {
    auto prefs = open();
    Peek peek(file_);
    peek.exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'z' "
        "BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
    prefs->set("a", "secret-a");
    prefs->set("b", "secret-b");
    prefs->set("z", "secret-z");

    EXPECT_FALSE(prefs->commit());
    EXPECT_EQ(peek.rows(), 0);
    EXPECT_TRUE(prefs->hasPending());
    EXPECT_EQ(prefs->get("a"), "secret-a");
    const auto failures = commitFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].find("secret"), std::string::npos) << failures[0];

    prefs->set("c", "secret-c");  // a later frame's write joins the retry
    peek.exec("DROP TRIGGER refuse");
    wait(Preferences::FIRST_RETRY_DELAY);
    EXPECT_TRUE(prefs->commit());
    EXPECT_EQ(peek.rows(), 4);
    EXPECT_EQ(peek.value("z"), "secret-z");
    EXPECT_FALSE(prefs->hasPending());
}

// While the file is locked, frames try again after a back-off that doubles up to its
// longest; once the lock is gone the next try lands everything, and a later outage is
// reported again.
TEST_F(PreferencesTest, LockedFileFailsCommitsUntilTheLockIsGone) {
    auto prefs = open();
    Peek peek(file_);
    peek.exec("BEGIN IMMEDIATE");
    EXPECT_TRUE(prefs->commit());  // nothing pending: no transaction, so no lock needed

    prefs->set("Bet", "2");
    EXPECT_FALSE(prefs->commit());
    for (int frame = 0; frame < 600; ++frame) {  // ten seconds of frames at 60 per second
        wait(std::chrono::milliseconds(16));
        EXPECT_FALSE(prefs->commit());
    }
    EXPECT_EQ(commitFailures().size(), 1u);
    EXPECT_EQ(prefs->get("Bet"), "2");
    EXPECT_NE(prefs->failure().find("locked"), std::string::npos) << prefs->failure();

    // The back-off is at its longest now: a commit just after the lock goes waits for it.
    peek.exec("COMMIT");
    wait(std::chrono::milliseconds(16));
    EXPECT_FALSE(prefs->commit());
    EXPECT_EQ(peek.value("Bet"), std::nullopt);
    wait(Preferences::LONGEST_RETRY_DELAY);
    EXPECT_TRUE(prefs->commit());
    EXPECT_EQ(peek.value("Bet"), "2");
    EXPECT_TRUE(prefs->failure().empty());

    peek.exec("BEGIN IMMEDIATE");
    prefs->set("Bet", "1");
    EXPECT_FALSE(prefs->commit());
    EXPECT_EQ(commitFailures().size(), 2u);
    peek.exec("COMMIT");
    wait(Preferences::FIRST_RETRY_DELAY);  // the back-off starts short again
    EXPECT_TRUE(prefs->commit());
}

// On quit the last commit may wait for the lock, within its bound, and then reports failure.
TEST_F(PreferencesTest, QuitCommitWaitsForTheLockWithinItsBound) {
    auto prefs = Preferences::open(file_, log_);
    Peek peek(file_);
    peek.exec("BEGIN IMMEDIATE");
    prefs->set("Credit", "250");
    EXPECT_FALSE(prefs->commit());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(prefs->commitWithin(std::chrono::milliseconds(300)));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_EQ(prefs->pendingKeys(), std::vector<std::string>{"Credit"});

    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        peek.exec("COMMIT");
    });
    EXPECT_TRUE(prefs->commitWithin(std::chrono::seconds(5)));  // in the back-off, still tried
    release.join();
    EXPECT_EQ(peek.value("Credit"), "250");
    EXPECT_EQ(commitFailures().size(), 1u);
}

// Another process holding a write transaction must not stall the frame loop: a frame's
// commit gives up within a few milliseconds and says so once for the whole outage.
TEST_F(PreferencesTest, ABusyFileHoldsNoFrame) {
    auto prefs = open();
    Peek peek(file_);
    peek.exec("BEGIN IMMEDIATE");
    prefs->set("Bet", "2");
    for (int frame = 0; frame < 3; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(prefs->commit());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    }
    EXPECT_EQ(commitFailures().size(), 1u);
    EXPECT_EQ(prefs->get("Bet"), "2");
    peek.exec("COMMIT");
}

struct ForeignFile {
    const char* what;
    std::string bytes;
};

std::string randomBytes(std::size_t count) {
    std::mt19937 engine(7);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(engine());
    return bytes;
}

// A SQLite file whose prefs table has other columns, made with the second connection.
std::string foreignDatabase(const TempFolder& folder) {
    const auto file = folder / "foreign.sqlite";
    Peek(file).exec("CREATE TABLE prefs(name TEXT, data BLOB)");
    return plum::testing::readBytes(file);
}

// Writes `bytes` as the store `file` and opens it: the refusal's message, or none when the
// file was opened.
std::optional<std::string> refusalOpening(const std::filesystem::path& file,
                                          const std::string& bytes) {
    plum::testing::writeBytes(file, bytes);
    Log log(false);
    try {
        Preferences::open(file, log);
    } catch (const PreferencesError& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

TEST(PreferencesOpen, RefusesFilesThatAreNotPreferencesAndLeavesThemAlone) {
    TempFolder folder;
    const std::vector<ForeignFile> files{
        {"short text", "hello"},
        {"text", std::string(300, 'x')},
        {"random bytes", randomBytes(8192)},
        {"SQLite header then junk", std::string("SQLite format 3\0", 16) + randomBytes(4080)},
        {"other SQLite table", foreignDatabase(folder)},
    };
    for (const auto& foreign : files) {
        SCOPED_TRACE(foreign.what);
        const auto file = folder / "prefs.sqlite";
        if (const auto message = refusalOpening(file, foreign.bytes)) {
            EXPECT_NE(message->find(file.string()), std::string::npos) << *message;
            EXPECT_NE(message->find("not a preferences database"), std::string::npos) << *message;
        } else {
            ADD_FAILURE() << "opened";
        }
        EXPECT_EQ(plum::testing::readBytes(file), foreign.bytes);
        EXPECT_FALSE(std::filesystem::exists(folder / "prefs.sqlite-wal"));
    }
}

// A FIFO in place of the file would hold the start forever (opening it waits for a writer);
// it and a folder there are refused at once and left as they are.
TEST(PreferencesOpen, WhatIsNotARegularFileIsRefusedAtOnce) {
    TempFolder folder;
    const auto fifo = folder / "fifo.sqlite";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto inner = folder / "folder.sqlite";
    std::filesystem::create_directory(inner);
    for (const auto& file : {fifo, inner}) {
        Log log(false);
        try {
            Preferences::open(file, log);
            ADD_FAILURE() << "opened " << file;
        } catch (const PreferencesError& e) {
            EXPECT_NE(std::string(e.what()).find("is not a regular file"), std::string::npos)
                << e.what();
        }
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_empty(inner));
}

// A real preferences file with progress in it, then damaged: the check at start refuses it
// before anything reads defaults out of it or writes past a broken index.
std::string truncatedPreferences(const TempFolder& folder) {
    const auto file = folder / "whole.sqlite";
    {
        Log log(false);
        auto prefs = Preferences::open(file, log);
        for (int i = 0; i < 400; ++i) prefs->set("key " + std::to_string(i), std::string(100, 'v'));
        if (!prefs->commit()) ADD_FAILURE() << "cannot fill " << file;
    }
    const std::string bytes = plum::testing::readBytes(file);
    return bytes.substr(0, bytes.size() / 2);
}

// A SQLite database of some other program: other tables and no prefs table.
std::string otherProgramsDatabase(const TempFolder& folder) {
    const auto file = folder / "other.sqlite";
    Peek(file).exec("CREATE TABLE songs(title TEXT); INSERT INTO songs VALUES('a')");
    return plum::testing::readBytes(file);
}

// A real preferences file with one saved value, changed by `sql` through a second
// connection (schema objects the game never makes).
std::string preferencesWith(const TempFolder& folder, const std::string& name,
                            const std::string& sql) {
    const auto file = folder / (name + ".sqlite");
    {
        Log log(false);
        auto prefs = Preferences::open(file, log);
        prefs->set("Credit", "300");
        if (!prefs->commit()) ADD_FAILURE() << "cannot fill " << file;
    }
    Peek(file).exec(sql);
    return plum::testing::readBytes(file);
}

// A real preferences file with one byte of its header changed.
std::string withHeaderByte(const TempFolder& folder, std::size_t offset, char value) {
    std::string bytes = preferencesWith(folder, "header", "SELECT 1");
    bytes[offset] = value;
    return bytes;
}

TEST(PreferencesOpen, RefusesDamagedAndForeignDatabasesAndLeavesThemAlone) {
    TempFolder folder;
    const std::vector<std::pair<ForeignFile, const char*>> files{
        {{"truncated mid-file", truncatedPreferences(folder)}, "is damaged"},
        {{"another program's tables", otherProgramsDatabase(folder)}, "not a preferences database"},
        // Schema objects the game did not make would run their own SQL on every save.
        {{"a trigger that erases every row",
          preferencesWith(folder, "erase",
                          "CREATE TRIGGER wipe AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END")},
         "is damaged"},
        {{"a trigger that never ends",
          preferencesWith(folder, "hang",
                          "CREATE TRIGGER spin BEFORE UPDATE ON prefs BEGIN "
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                          "SELECT count(*) FROM n; END")},
         "is damaged"},
        {{"an extra index", preferencesWith(folder, "index", "CREATE INDEX byvalue ON prefs(value)")},
         "is damaged"},
        {{"a view", preferencesWith(folder, "view", "CREATE VIEW everything AS SELECT * FROM prefs")},
         "is damaged"},
        {{"a second table", preferencesWith(folder, "table", "CREATE TABLE extra(x)")},
         "is damaged"},
        // Byte 18 is the format's write version: above 2, SQLite would open the file
        // read-only without a word and the whole session would go unsaved.
        {{"a header that forbids writing", withHeaderByte(folder, 18, '\x03')}, "is damaged"},
        // SQLite takes a file of one byte as a new, empty database and would overwrite it.
        {{"one byte", std::string(1, 'S')}, "not a preferences database"},
        {{"a store cut to one byte", preferencesWith(folder, "cut", "SELECT 1").substr(0, 1)},
         "not a preferences database"},
        {{"fifteen bytes of the header", std::string("SQLite format 3", 15)},
         "not a preferences database"},
    };
    for (const auto& [foreign, says] : files) {
        SCOPED_TRACE(foreign.what);
        const auto file = folder / "prefs.sqlite";
        if (const auto message = refusalOpening(file, foreign.bytes)) {
            EXPECT_NE(message->find(file.string()), std::string::npos) << *message;
            EXPECT_NE(message->find(says), std::string::npos) << *message;
            EXPECT_NE(message->find("left unchanged"), std::string::npos) << *message;
        } else {
            ADD_FAILURE() << "opened";
        }
        EXPECT_TRUE(plum::testing::readBytes(file) == foreign.bytes) << "the file was changed";
    }
}

// A disk with no room left (here: a file size limit of the process) is named as such at
// start, with an existing store and with none, rather than as a read error.
TEST(PreferencesOpen, AFullDiskAtStartSaysTheDiskIsFull) {
    struct Case {
        const char* what;
        bool existing;
    };
    for (const Case& c : {Case{"existing store", true}, Case{"new store", false}}) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const auto file = folder / "prefs.sqlite";
        if (c.existing) plum::testing::writeBytes(file, preferencesWith(folder, "saved", "SELECT 1"));
        const std::string before = plum::testing::readBytes(file);

        rlimit normal{};
        getrlimit(RLIMIT_FSIZE, &normal);
        rlimit tiny = normal;
        tiny.rlim_cur = 1024;  // bytes: less than the shared-memory index or a first page
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &tiny);
        std::string message;
        try {
            Log log(false);
            Preferences::open(file, log);
        } catch (const PreferencesError& e) {
            message = e.what();
        }
        setrlimit(RLIMIT_FSIZE, &normal);
        std::signal(SIGXFSZ, oldHandler);

        EXPECT_NE(message.find("the disk is full"), std::string::npos) << message;
        EXPECT_EQ(message.find("cannot be read"), std::string::npos) << message;
        if (c.existing) {
            EXPECT_TRUE(plum::testing::readBytes(file) == before) << "changed";
        }
    }
}

}  // namespace
