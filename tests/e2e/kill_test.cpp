// The kill test: the game plays seeded spins headless under automation and is killed with
// SIGKILL at random moments; after each kill the store must open, pass the full integrity
// check, every entry must read, the books must balance and no acknowledged spin may be lost.
//   plum_kill_test [--kills N] [--seed S] [--longest-ms M]
// A spin counts as acknowledged once an answer has shown it ended: its writes were
// committed at the end of that frame, before the answer was written.
#include <signal.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "e2e/program.h"
#include "game/encrypted_prefs.h"
#include "runtime/log.h"
#include "runtime/preferences.h"
#include "support/game_fixture.h"

namespace {

using json = nlohmann::json;

constexpr int START_CREDIT = 300;
constexpr int BET = 3;  // the bet of a new player, never changed here

// Every key the game writes; each stored row must be one of them and read.
const std::vector<std::string> SAVED_KEYS{"isSound", "isReview1.3.3", "hourly",    "daily",
                                          "ad",      "SpinCount",     "Credit",    "Bet",
                                          "Reel1",   "WinAll",        "OpenCount", "banner1.3.3"};

struct Options {
    int kills = 200;
    std::uint32_t seed = 1;
    int longestMs = 600;  // kills come at a uniform moment up to this long after the start
};

// What the answers have shown so far: the spins that ended and the credit after the last.
struct Acknowledged {
    int spins = 0;
    std::optional<int> credit;  // as saved with the last acknowledged spin
};

// The saved books after a kill. Rewards are 0 until free credits are collected; once they
// are, the driver adds what its answers acknowledged and allows one collection in flight,
// as it does for spins.
struct Books {
    int spins = 0, credit = START_CREDIT, winAll = 0, rewards = 0;
    int rows = 0, readable = 0;
    bool balanced() const { return credit == START_CREDIT + winAll + rewards - BET * spins; }
};

std::string integrityCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        else
            result = sqlite3_errmsg(db);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

int countRows(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    int rows = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            rows = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

// Reads the books the way the game does; throws when the store does not open.
Books readBooks(const std::filesystem::path& file) {
    plum::Log log(false);
    auto prefs = plum::Preferences::open(file, log);
    const plum::StoreSecrets secrets{"testpassphraseaaaaaaaaaaaaaaa0001",
                                     "testpassphrasebbbbbbbbbbbbbbb0002",
                                     {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}};
    plum::EncryptedPrefs store(*prefs, secrets);
    Books books;
    const std::string absent = "\x01 absent";
    for (const auto& key : SAVED_KEYS)
        if (store.GetString(key, absent) != absent) ++books.readable;
    books.spins = store.GetInt("SpinCount", 0);
    books.credit = store.GetInt("Credit", START_CREDIT);
    books.winAll = store.GetInt("WinAll", 0);
    books.rows = countRows(file);
    return books;
}

class KillTest {
public:
    explicit KillTest(const Options& options) : options_(options), random_(options.seed) {
        settings_ = folder_.path / "settings.json";
        std::ofstream(settings_) << plum::test::kTestSettings;
    }

    int run() {
        for (int kill = 0; kill < options_.kills; ++kill) {
            if (!round(kill)) return 1;
        }
        std::printf(
            "kill test: %d kills, %d spins acknowledged, %d careers, 0 broken stores, "
            "0 lost spins\n",
            options_.kills, totalAcknowledged_, careers_);
        return 0;
    }

private:
    std::filesystem::path data() const { return folder_.path / "data"; }
    std::filesystem::path store() const { return data() / "prefs.sqlite"; }

    // One start, play and kill, then the checks. False on a broken promise.
    bool round(int kill) {
        std::uniform_int_distribution<int> delay(0, options_.longestMs);
        const auto killAfter = std::chrono::milliseconds(delay(random_));
        plum::test::Program game({"--headless", "--automation", "--data-dir", data().string(),
                                  "--settings", settings_.string(), "--seed",
                                  std::to_string(random_()), "--clock", "2026-06-01T12:00:00Z"});
        std::thread killer([&game, killAfter] {
            std::this_thread::sleep_for(killAfter);
            ::kill(game.pid(), SIGKILL);
        });
        Acknowledged acknowledged{savedSpins_, std::nullopt};
        try {
            play(game, acknowledged);
        } catch (const std::exception&) {
            // The kill: the game closed its output mid-request.
        }
        killer.join();
        game.finish();
        return check(kill, acknowledged);
    }

    // Spins until the kill; the answers acknowledge spins as they end.
    void play(plum::test::Program& game, Acknowledged& acknowledged) {
        while (true) {
            json state = game.request({{"op", "state"}})["game"];
            if (state["credit"].get<int>() < BET) {
                outOfCredit_ = true;
                game.request({{"op", "run"}, {"seconds", 1}});
                continue;
            }
            game.request({{"op", "tap"}, {"sprite", "Images/bt_spin"}});
            do {
                game.request({{"op", "run"}, {"seconds", 0.1}});
                state = game.request({{"op", "state"}})["game"];
            } while (state["isSpinning"].get<bool>());
            ++acknowledged.spins;
            acknowledged.credit = state["credit"].get<int>();
            // "Later" on the review prompt, if one was offered: it covers the spin button.
            game.request({{"op", "tap"}, {"sprite", "Images/bt_gray"}});
        }
    }

    bool check(int kill, const Acknowledged& acknowledged) {
        const auto fail = [&](const std::string& what) {
            std::fprintf(stderr, "kill test: after kill %d: %s\n", kill + 1, what.c_str());
            return false;
        };
        if (!std::filesystem::exists(store())) {
            if (acknowledged.spins > 0) return fail("the store is gone");
            return true;  // killed before the store was made
        }
        const std::string integrity = integrityCheck(store());
        if (integrity != "ok") return fail("integrity check: " + integrity);
        Books books;
        try {
            books = readBooks(store());
        } catch (const std::exception& e) {
            return fail(std::string("the store does not open: ") + e.what());
        }
        if (books.rows != books.readable)
            return fail(std::to_string(books.rows) + " entries, " + std::to_string(books.readable) +
                        " of them readable");
        if (!books.balanced())
            return fail("Credit " + std::to_string(books.credit) + " != 300 + WinAll " +
                        std::to_string(books.winAll) + " - 3 x SpinCount " +
                        std::to_string(books.spins));
        // The spin in flight at the kill may have landed too, no more.
        if (books.spins < acknowledged.spins || books.spins > acknowledged.spins + 1)
            return fail("SpinCount " + std::to_string(books.spins) + ", acknowledged " +
                        std::to_string(acknowledged.spins));
        if (books.spins == acknowledged.spins && acknowledged.credit &&
            books.credit != *acknowledged.credit)
            return fail("Credit " + std::to_string(books.credit) + ", acknowledged " +
                        std::to_string(*acknowledged.credit));
        totalAcknowledged_ += acknowledged.spins - savedSpins_;
        savedSpins_ = books.spins;
        if (outOfCredit_) newCareer();
        return true;
    }

    // Out of credit: the next round starts a new player on an empty folder.
    void newCareer() {
        std::filesystem::remove_all(data());
        savedSpins_ = 0;
        outOfCredit_ = false;
        ++careers_;
    }

    Options options_;
    std::mt19937 random_;
    plum::test::TempDir folder_;
    std::filesystem::path settings_;
    int savedSpins_ = 0;
    int totalAcknowledged_ = 0;
    int careers_ = 1;
    bool outOfCredit_ = false;
};

std::optional<Options> parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const long value = std::strtol(argv[i + 1], nullptr, 10);
        if (value < 0) return std::nullopt;
        if (name == "--kills")
            options.kills = static_cast<int>(value);
        else if (name == "--seed")
            options.seed = static_cast<std::uint32_t>(value);
        else if (name == "--longest-ms")
            options.longestMs = static_cast<int>(value);
        else
            return std::nullopt;
    }
    if (argc % 2 == 0) return std::nullopt;
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = parse(argc, argv);
    if (!options) {
        std::fputs("usage: plum_kill_test [--kills N] [--seed S] [--longest-ms M]\n", stderr);
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);  // writing to a killed game fails instead of ending the test
    try {
        return KillTest(*options).run();
    } catch (const std::exception& e) {  // the game cannot be started at all
        std::fprintf(stderr, "kill test: %s\n", e.what());
        return 1;
    }
}
