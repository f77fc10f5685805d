// The kill test: the game plays seeded spins headless under automation, collects the free
// credits at seeded moments (some while the reels still move), and is killed with SIGKILL at
// random moments; after each kill
// the store must open, pass the full integrity check, every entry must read, the books must
// balance and no acknowledged spin or reward may be lost.
//   plum_kill_test [--kills N] [--seed S] [--longest-ms M]
// A spin counts as acknowledged once an answer has shown it ended, and a reward once a state
// answer after a "run" shows its due instant moved: their writes were committed at the end
// of a frame, before the answer was written. The game's clock moves on by "run" requests
// and between starts, so the rewards come due again.
#include <signal.h>
#include <sqlite3.h>

#include <array>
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
#include "runtime/date_time.h"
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

// The three timed rewards as the books count them, with the amounts the game promises.
struct Reward {
    const char* key;     // the saved due instant
    const char* field;   // the due instant in the game's state
    const char* button;  // the name of its button on the free-credits screen (video: none)
    int amount;
    plum::Ticks interval;
};
constexpr plum::Ticks MINUTE = 60 * plum::TICKS_PER_SECOND;
constexpr int HOURLY = 0, DAILY = 1, VIDEO = 2;
const std::array<Reward, 3> REWARDS{{{"hourly", "hourly", "HourlyObject", 50, 240 * MINUTE},
                                     {"daily", "daily", "DailyObject", 250, 1440 * MINUTE},
                                     {"ad", "video", nullptr, 30, 5 * MINUTE}}};
using Dues = std::array<std::optional<plum::Ticks>, 3>;  // whole seconds, as saved

// What the answers have shown so far: the spins that ended, the credit as saved with the
// last acknowledged spin or reward, the rewards collected and the due instants saved.
struct Acknowledged {
    int spins = 0;
    std::optional<int> credit;
    int rewards = 0;    // their amounts
    int collected = 0;  // how many, this round
    Dues due;
    std::optional<int> inFlight;       // the reward whose collection may be under way
    std::optional<std::string> fault;  // what the game answered against its promises
    bool midSpin = false;  // a reward landed while the reels of the unacknowledged spin moved
};

// An answer the driver did not expect from a living game: a fault, not a kill.
struct Unexpected : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The saved books after a kill: `rewards` is what the answers acknowledged plus the one
// collection in flight if its due instant shows it landed.
struct Books {
    int spins = 0, credit = START_CREDIT, winAll = 0, rewards = 0;
    int rows = 0, readable = 0;
    Dues due;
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
    for (std::size_t i = 0; i < REWARDS.size(); ++i)
        books.due[i] = plum::parseGeneralDateTime(store.GetString(REWARDS[i].key, ""));
    books.rows = countRows(file);
    return books;
}

plum::Ticks wholeSeconds(plum::Ticks t) {
    return t - t % plum::TICKS_PER_SECOND;
}

std::string isoOf(std::optional<plum::Ticks> t) {
    return t ? plum::formatIso(*t) : "none";
}

class KillTest {
public:
    explicit KillTest(const Options& options) : options_(options), random_(options.seed) {
        settings_ = folder_.path() / "settings.json";
        std::ofstream(settings_) << plum::test::kTestSettings;
        clock_ = *plum::parseIso("2026-06-01T12:00:00Z");
    }

    int run() {
        const auto begun = std::chrono::steady_clock::now();
        for (int kill = 0; kill < options_.kills; ++kill) {
            if (!round(kill)) return 1;
        }
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::steady_clock::now() - begun)
                                 .count();
        std::printf(
            "kill test: %d kills, %d spins and %d rewards (%d hourly, %d daily, %d video; %d "
            "while the reels moved, %d kills before that spin's end) acknowledged, %d careers, "
            "%lld s, 0 broken stores, 0 lost spins or rewards\n",
            options_.kills, totalSpins_,
            totalRewards_[HOURLY] + totalRewards_[DAILY] + totalRewards_[VIDEO],
            totalRewards_[HOURLY], totalRewards_[DAILY], totalRewards_[VIDEO], midSpinRewards_,
            midSpinKills_, careers_, static_cast<long long>(seconds));
        return 0;
    }

private:
    std::filesystem::path data() const { return folder_.path() / "data"; }
    std::filesystem::path store() const { return data() / "prefs.sqlite"; }

    // One start, play and kill, then the checks. False on a broken promise.
    bool round(int kill) {
        std::uniform_int_distribution<int> delay(0, options_.longestMs);
        const auto killAfter = std::chrono::milliseconds(delay(random_));
        plum::test::Program game({"--headless", "--automation", "--data-dir", data().string(),
                                  "--settings", settings_.string(), "--seed",
                                  std::to_string(random_()), "--clock", plum::formatIso(clock_)});
        std::thread killer([&game, killAfter] {
            std::this_thread::sleep_for(killAfter);
            ::kill(game.pid(), SIGKILL);
        });
        Acknowledged acknowledged{savedSpins_, std::nullopt, savedRewards_, 0, savedDue_, {}, {}};
        gameTime_ = 0;
        runInFlight_ = 0;
        try {
            play(game, acknowledged);
        } catch (const Unexpected& e) {
            acknowledged.fault = e.what();
        } catch (const std::exception&) {
            // The kill: the game closed its output mid-request.
        }
        killer.join();
        game.finish();
        // The player comes back later: the next start is past all game time this one may
        // have run, and a seeded while after it.
        std::uniform_int_distribution<int> away(0, 8 * 3600);
        clock_ += static_cast<plum::Ticks>((gameTime_ + runInFlight_ + away(random_)) *
                                           plum::TICKS_PER_SECOND);
        return check(kill, acknowledged);
    }

    bool chance(int percent) {
        return std::uniform_int_distribution<int>(1, 100)(random_) <= percent;
    }

    // A request the game must grant.
    json ok(plum::test::Program& game, const json& request) {
        json answer = game.request(request);
        if (!answer.value("ok", false))
            throw Unexpected(request.dump() + " answered " + answer.dump());
        return answer;
    }

    // Runs game time; every frame commits what the game wrote.
    void runFor(plum::test::Program& game, double seconds) {
        runInFlight_ = seconds;
        gameTime_ = ok(game, {{"op", "run"}, {"seconds", seconds}})["time"].get<double>();
        runInFlight_ = 0;
    }

    // Runs a few frames and reads the state, which is then as saved. A due instant that
    // moved is a collection that landed: it is acknowledged, and its new due instant must
    // lie one interval after the clock of the collection.
    json settle(plum::test::Program& game, Acknowledged& acknowledged, double collectedAt) {
        runFor(game, 0.1);
        json state = ok(game, {{"op", "state"}})["game"];
        for (std::size_t i = 0; i < REWARDS.size(); ++i) {
            const auto due = plum::parseIso(state[REWARDS[i].field].get<std::string>());
            if (!due)
                throw Unexpected(std::string("the state's ") + REWARDS[i].field + " does not read");
            const plum::Ticks saved = wholeSeconds(*due);
            auto& known = acknowledged.due[i];
            if (known && *known != saved) {
                if (acknowledged.inFlight != static_cast<int>(i))
                    throw Unexpected(std::string("the ") + REWARDS[i].key +
                                     " due instant moved with no collection under way");
                const plum::Ticks expected = wholeSeconds(
                    clock_ + static_cast<plum::Ticks>(collectedAt * plum::TICKS_PER_SECOND) +
                    REWARDS[i].interval);
                if (saved < expected - plum::TICKS_PER_SECOND ||
                    saved > expected + plum::TICKS_PER_SECOND)
                    throw Unexpected(std::string("the ") + REWARDS[i].key + " due instant is " +
                                     isoOf(saved) + ", not one interval after the collection " +
                                     isoOf(expected));
                acknowledged.rewards += REWARDS[i].amount;
                ++acknowledged.collected;
                ++roundRewards_[i];
                // During a spin the saved credit is the one before it, plus the reward.
                if (state["isSpinning"].get<bool>() && acknowledged.credit)
                    *acknowledged.credit += REWARDS[i].amount;
            }
            known = saved;
        }
        acknowledged.inFlight.reset();
        if (!state["isSpinning"].get<bool>()) acknowledged.credit = state["credit"].get<int>();
        return state;
    }

    // Starts the collection of reward `reward` with `request`; it must land.
    void collect(plum::test::Program& game, Acknowledged& acknowledged, int reward,
                 const json& request) {
        const int before = acknowledged.collected;
        const double at = gameTime_;
        acknowledged.inFlight = reward;
        ok(game, request);
        settle(game, acknowledged, at);
        if (acknowledged.collected == before)
            throw Unexpected(std::string("the ") + REWARDS[reward].key + " reward was not paid");
    }

    // The free-credits screen is open: collects at seeded random what is due, then closes it
    // and deals with the advert and the review prompt the close may bring.
    void visitFreeCredits(plum::test::Program& game, Acknowledged& acknowledged) {
        // Sometimes the screen stays open a while, so a reward may come due on it.
        if (chance(20)) runFor(game, std::uniform_int_distribution<int>(1, 400)(random_));
        json state = settle(game, acknowledged, gameTime_);
        for (int reward : {HOURLY, DAILY})
            if (state[std::string("is") + (reward == HOURLY ? "Hourly" : "Daily")].get<bool>() &&
                chance(75))
                collect(game, acknowledged, reward,
                        {{"op", "tap"}, {"name", REWARDS[reward].button}});
        state = settle(game, acknowledged, gameTime_);
        if (state["isVideoReady"].get<bool>() && chance(75)) {
            ok(game, {{"op", "service"},
                      {"name", "rewarded"},
                      {"set", {{"ready", {{"rewardedVideo", true}}}}}});
            ok(game, {{"op", "tap"}, {"name", "RewardAds"}});
            collect(game, acknowledged, VIDEO,
                    {{"op", "service"}, {"name", "rewarded"}, {"set", {{"finish", "finished"}}}});
        }

        // The close shows a loaded interstitial, else the "video" placement if it is ready.
        // An interstitial loads only when the game asked for one: the answer may refuse.
        if (chance(30))
            game.request(
                {{"op", "service"}, {"name", "ads"}, {"set", {{"interstitial", "loaded"}}}});
        if (chance(30))
            ok(game,
               {{"op", "service"}, {"name", "rewarded"}, {"set", {{"ready", {{"video", true}}}}}});
        runFor(game, 0.1);
        ok(game, {{"op", "service"}, {"name", "ads"}});  // forget the calls made so far
        ok(game, {{"op", "service"}, {"name", "rewarded"}});
        ok(game, {{"op", "tap"}, {"sprite", "Images/bt_close"}});
        runFor(game, 0.1);
        const json adsCalls = ok(game, {{"op", "service"}, {"name", "ads"}})["calls"];
        for (const auto& call : adsCalls)
            if (call["call"] == "show_interstitial") {
                ok(game,
                   {{"op", "service"}, {"name", "ads"}, {"set", {{"close_interstitial", true}}}});
                runFor(game, 0.1);
            }
        const json videoCalls = ok(game, {{"op", "service"}, {"name", "rewarded"}})["calls"];
        for (const auto& call : videoCalls)
            if (call["call"] == "show") {
                // A finished video pays the video reward if it is due.
                const double at = gameTime_;
                const bool finished = chance(70);
                if (finished) acknowledged.inFlight = VIDEO;
                ok(game, {{"op", "service"},
                          {"name", "rewarded"},
                          {"set", {{"finish", finished ? "finished" : "skipped"}}}});
                settle(game, acknowledged, at);
            }
        // "Later" on the review prompts, if any were offered.
        declineReviewPrompts(game);
        state = settle(game, acknowledged, gameTime_);
        if (state["isFreeView"].get<bool>())
            throw Unexpected("the free-credits screen did not close: " +
                             ok(game, {{"op", "state"}})["free"].dump());
    }

    // Presses "Later" on every review prompt that is open: the end of a spin and the close
    // of the free-credits screen may each have offered one.
    void declineReviewPrompts(plum::test::Program& game) {
        for (int i = 0; i < 3; ++i)
            if (!game.request({{"op", "tap"}, {"sprite", "Images/bt_gray"}}).value("ok", false))
                return;
    }

    // A spin has just started: sometimes a reward that is due is collected while its reels
    // still move, before the spin's end saves the bet. The first stop is fixed 0.6 s after
    // the start at the earliest. The free-credits screen stays open for the loop to close.
    void collectMidSpin(plum::test::Program& game, Acknowledged& acknowledged) {
        runFor(game, 0.1 * std::uniform_int_distribution<int>(0, 4)(random_));
        const json state = ok(game, {{"op", "state"}})["game"];
        if (state["machine_status"][0].get<int>() != 1) return;
        std::vector<int> due;
        if (state["isHourly"].get<bool>()) due.push_back(HOURLY);
        if (state["isDaily"].get<bool>()) due.push_back(DAILY);
        if (state["isVideoReady"].get<bool>()) due.push_back(VIDEO);
        if (due.empty()) return;
        const int reward =
            due[std::uniform_int_distribution<std::size_t>(0, due.size() - 1)(random_)];
        ok(game, {{"op", "tap"}, {"sprite", "Images/bt_free"}});
        if (reward == VIDEO) {
            ok(game, {{"op", "service"},
                      {"name", "rewarded"},
                      {"set", {{"ready", {{"rewardedVideo", true}}}}}});
            ok(game, {{"op", "tap"}, {"name", "RewardAds"}});
            collect(game, acknowledged, VIDEO,
                    {{"op", "service"}, {"name", "rewarded"}, {"set", {{"finish", "finished"}}}});
        } else {
            collect(game, acknowledged, reward,
                    {{"op", "tap"}, {"name", REWARDS[reward].button}});
        }
        acknowledged.midSpin = true;
        ++midSpinRewards_;
    }

    // Spins until the kill, visiting the free-credits screen at seeded moments and moving the
    // clock on; the answers acknowledge spins and rewards as they land.
    void play(plum::test::Program& game, Acknowledged& acknowledged) {
        settle(game, acknowledged, gameTime_);
        while (true) {
            json state = ok(game, {{"op", "state"}})["game"];
            if (state["isFreeView"].get<bool>()) {
                visitFreeCredits(game, acknowledged);
                continue;
            }
            if (outOfCredit_) {  // nothing to collect: wait for the kill
                runFor(game, 1);
                continue;
            }
            // Game time at 60 frames a second costs about 0.6 ms of ours a second: most leaps
            // are a few minutes (the video comes due), a few are the hour a request may run.
            if (chance(8)) runFor(game, std::uniform_int_distribution<int>(1, 400)(random_));
            if (chance(1)) runFor(game, std::uniform_int_distribution<int>(400, 3600)(random_));
            if (chance(25)) {
                ok(game, {{"op", "tap"}, {"sprite", "Images/bt_free"}});
                visitFreeCredits(game, acknowledged);
                continue;
            }
            if (state["credit"].get<int>() < BET) {
                // SPIN with too little credit opens the free-credits screen by itself.
                ok(game, {{"op", "tap"}, {"sprite", "Images/bt_spin"}});
                if (!ok(game, {{"op", "state"}})["game"]["isFreeView"].get<bool>())
                    throw Unexpected("SPIN without credit did not open the free-credits screen");
                visitFreeCredits(game, acknowledged);
                if (ok(game, {{"op", "state"}})["game"]["credit"].get<int>() < BET)
                    outOfCredit_ = true;
                continue;
            }
            ok(game, {{"op", "tap"}, {"sprite", "Images/bt_spin"}});
            if (chance(30)) {
                collectMidSpin(game, acknowledged);
                if (ok(game, {{"op", "state"}})["game"]["isFreeView"].get<bool>())
                    visitFreeCredits(game, acknowledged);
            }
            do {
                runFor(game, 0.1);
                state = ok(game, {{"op", "state"}})["game"];
            } while (state["isSpinning"].get<bool>());
            ++acknowledged.spins;
            acknowledged.credit = state["credit"].get<int>();
            acknowledged.midSpin = false;
            // "Later" on the review prompt, if one was offered: it covers the spin button.
            declineReviewPrompts(game);
        }
    }

    bool check(int kill, Acknowledged& acknowledged) {
        const auto fail = [&](const std::string& what) {
            std::fprintf(stderr, "kill test: after kill %d: %s\n", kill + 1, what.c_str());
            return false;
        };
        if (acknowledged.fault) return fail("the game answered: " + *acknowledged.fault);
        if (!std::filesystem::exists(store())) {
            if (acknowledged.spins > 0 || acknowledged.rewards > 0)
                return fail("the store is gone");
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
        // Each saved due instant is the acknowledged one, or a later one when the collection
        // in flight at the kill landed.
        int landed = 0;
        for (std::size_t i = 0; i < REWARDS.size(); ++i) {
            const auto& known = acknowledged.due[i];
            if (!known || books.due[i] == known) continue;
            if (acknowledged.inFlight == static_cast<int>(i) && books.due[i] &&
                *books.due[i] > *known) {
                landed = REWARDS[i].amount;
                ++roundRewards_[i];
                continue;
            }
            return fail(std::string("saved ") + REWARDS[i].key + " due " + isoOf(books.due[i]) +
                        ", acknowledged " + isoOf(known));
        }
        books.rewards = acknowledged.rewards + landed;
        if (acknowledged.midSpin && books.spins == acknowledged.spins) ++midSpinKills_;
        if (!books.balanced())
            return fail("Credit " + std::to_string(books.credit) + " != 300 + WinAll " +
                        std::to_string(books.winAll) + " + rewards " +
                        std::to_string(books.rewards) + " - 3 x SpinCount " +
                        std::to_string(books.spins));
        // The spin in flight at the kill may have landed too, no more.
        if (books.spins < acknowledged.spins || books.spins > acknowledged.spins + 1)
            return fail("SpinCount " + std::to_string(books.spins) + ", acknowledged " +
                        std::to_string(acknowledged.spins));
        if (books.spins == acknowledged.spins && acknowledged.credit &&
            books.credit != *acknowledged.credit + landed)
            return fail("Credit " + std::to_string(books.credit) + ", acknowledged " +
                        std::to_string(*acknowledged.credit) + " + " + std::to_string(landed) +
                        " in flight");
        totalSpins_ += acknowledged.spins - savedSpins_;
        for (std::size_t i = 0; i < REWARDS.size(); ++i) totalRewards_[i] += roundRewards_[i];
        roundRewards_ = {};
        savedSpins_ = books.spins;
        savedRewards_ = books.rewards;
        savedDue_ = books.due;
        if (outOfCredit_) newCareer();
        return true;
    }

    // Out of credit: the next round starts a new player on an empty folder.
    void newCareer() {
        std::filesystem::remove_all(data());
        savedSpins_ = 0;
        savedRewards_ = 0;
        savedDue_ = {};
        outOfCredit_ = false;
        ++careers_;
    }

    Options options_;
    std::mt19937 random_;
    plum::test::TempFolder folder_;
    std::filesystem::path settings_;
    plum::Ticks clock_ = 0;   // the game's clock at this round's start
    double gameTime_ = 0;     // game seconds run this round, as the last answer said
    double runInFlight_ = 0;  // the seconds of a "run" not yet answered
    int savedSpins_ = 0;
    int savedRewards_ = 0;
    Dues savedDue_;
    int totalSpins_ = 0;
    std::array<int, 3> totalRewards_{}, roundRewards_{};
    int careers_ = 1;
    int midSpinRewards_ = 0;  // collections acknowledged while the reels moved
    int midSpinKills_ = 0;    // kills after such a collection, before its spin's end landed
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
