/*
 * Plays the game through its automation interface, one JSON request per line, and checks the
 * answers, the exit code and the store left on disk. The Session fixture launches a fresh program
 * for each test in its own folder with a fixed seed, and state builds up from one request to the
 * next within a test. Tests tap an element, let game time pass with the run op, then read the
 * state op. Those that look into the store first send quit and wait for finish, then open the file
 * themselves through openStore.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <thread>

#include "e2e/program.h"
#include "game/encrypted_prefs.h"
#include "runtime/log.h"
#include "runtime/preferences.h"
#include "support/case_name.h"
#include "support/game_fixture.h"
#include "support/headless_session.h"

namespace plum {
namespace {

using json = nlohmann::json;

// Member order matters here: dir is bound to a folder that session owns, so session has to be
// declared before it. The same goes for prefs and store, since store is built on *prefs and, being
// declared later, is destroyed first.
struct Session : ::testing::Test {
    test::HeadlessSession session{{.seed = 99}};
    const test::TempFolder& dir = session.folder();
    // Points at the program that session launched and is not owned here; it is null until SetUp
    // has run.
    test::Program* program = nullptr;

    void SetUp() override { program = &session.launch(); }
    // Tests use ask where an error answer is expected or may happen, and ok where the request has
    // to succeed.
    json ask(const json& request) { return session.ask(request); }
    json ok(const json& request) { return session.ok(request); }
    // The saved state, read back with the same secrets once the program has quit.
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<EncryptedPrefs> store;
    // Call this after the program has finished, so that the file holds its last save. The two
    // passphrases and the salt have to match those the program ran with, or the saved values
    // cannot be read back.
    EncryptedPrefs& openStore() {
        Log log(false);
        prefs = Preferences::open(dir.path() / "data" / "prefs.sqlite", log);
        StoreSecrets secrets{"testpassphraseaaaaaaaaaaaaaaa0001",
                             "testpassphrasebbbbbbbbbbbbbbb0002",
                             {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}};
        store = std::make_unique<EncryptedPrefs>(*prefs, secrets);
        return *store;
    }
};

TEST_F(Session, FirstStartStateAndTheBasicOps) {
    const json state = ok({{"id", 1}, {"op", "state"}});
    const json& g = state["game"];
    EXPECT_EQ(g["credit"], 300);
    EXPECT_EQ(g["bet"], 3);
    EXPECT_EQ(g["spin_count"], 0);
    EXPECT_EQ(g["isSound"], true);
    // The three times are checked by value: hourly lies ten minutes after video, and daily a full
    // hour after it.
    EXPECT_EQ(g["hourly"], "2026-06-01T12:10:00.0000000Z");
    EXPECT_EQ(g["daily"], "2026-06-01T13:00:00.0000000Z");
    EXPECT_EQ(g["video"], "2026-06-01T12:00:00.0000000Z");
    EXPECT_EQ(g["reel_index"], json::parse("[[0,0,0]]"));
    // Before the first spin the drawn items and the payline win are null rather than zero, while
    // the stops are already 0.
    EXPECT_EQ(g["reel_item"], json::parse("[[null,null,null]]"));
    EXPECT_EQ(g["payline_win"], json::parse("[[null]]"));
    EXPECT_EQ(state["reels"][1]["items"][2], 0);

    // 1.5 seconds make 90 frames, so the program steps at 60 frames a second of game time. The
    // time in the answer counts from the start, and nothing ran before this request.
    const json run = ok({{"id", "r"}, {"op", "run"}, {"seconds", 1.5}});
    EXPECT_EQ(run["frames"], 90);
    EXPECT_DOUBLE_EQ(run["time"].get<double>(), 1.5);

    const json tree = ok({{"op", "tree"}});
    EXPECT_EQ(tree["root"]["children"][0]["name"], "GameView");

    // These three requests only have to be answered without an error; their effect is not looked
    // at.
    ok({{"op", "clock"}, {"utc", "2026-07-01T00:00:00Z"}});
    ok({{"op", "pause"}});
    ok({{"op", "resume"}});
    EXPECT_TRUE(ok({{"op", "log"}})["lines"].is_array());
}

TEST_F(Session, BadRequestsAreAnsweredAndTheProgramGoesOn) {
    // A raw line also gets one answer, which has to be read before the next request is sent, or
    // later answers would be matched to the wrong requests.
    program->sendRaw("this is not json\n");
    json answer = json::parse(program->readLine());
    EXPECT_FALSE(answer["ok"].get<bool>());
    // No id can be taken from a line that does not parse, so the answer carries null in its place.
    EXPECT_TRUE(answer["id"].is_null());
    // A line of 2 MiB is refused whole, and the next line is read as usual.
    program->sendRaw("{\"id\": 1, \"op\": \"state\", \"pad\": \"" +
                     std::string(2 << 20, 'x') + "\"}\n");
    answer = json::parse(program->readLine());
    EXPECT_FALSE(answer["ok"].get<bool>());
    // The bound is 1 << 20 bytes, while the padding alone is 2 << 20 = 2097152 bytes. The text
    // must name the bound, which tells this refusal from an ordinary parse error.
    EXPECT_NE(answer["error"].get<std::string>().find("longer than 1048576 bytes"),
              std::string::npos)
        << answer;
    EXPECT_EQ(ok({{"id", 1}, {"op", "state"}})["game"]["credit"], 300);
    answer = ask({{"id", 2}, {"op", "fly"}});
    EXPECT_FALSE(answer["ok"].get<bool>());
    EXPECT_NE(answer["error"].get<std::string>().find("fly"), std::string::npos);

    // A tap by name needs exactly one match that can be reached. Three matches, no match and a
    // match hidden below another element are each refused with a reason of their own.
    answer = ask({{"id", 3}, {"op", "tap"}, {"name", "Panel"}});
    EXPECT_NE(answer["error"].get<std::string>().find("3 elements match"), std::string::npos);
    answer = ask({{"id", 4}, {"op", "tap"}, {"name", "Nothing"}});
    EXPECT_EQ(answer["error"], "no element matches");
    answer = ask({{"id", 6}, {"op", "tap"}, {"name", "Reel_0_1"}});
    EXPECT_NE(answer["error"].get<std::string>().find("covered"), std::string::npos) << answer;

    // The answer to a successful tap names the element that took the press, by its path in the
    // tree. The bet then goes from the starting 3 to 1, which shows that the press reached the
    // game.
    answer = ok({{"id", 7}, {"op", "tap"}, {"sprite", "Images/bt_betone"}});
    EXPECT_EQ(answer["hit"], "GameView/#0/#14");
    EXPECT_EQ(ok({{"op", "state"}})["game"]["bet"], 1);
    answer = ok({{"id", 8}, {"op", "tap"}, {"text", "WINNINGS"}});
    EXPECT_TRUE(answer["hit"].is_null());  // a label over a box: the box takes no presses
    // A tap by coordinates need not match an element, so hitting nothing is a success with a null
    // hit.
    answer = ok({{"id", 9}, {"op", "tap"}, {"x", 0}, {"y", 2000}});
    EXPECT_TRUE(answer["hit"].is_null());
    EXPECT_EQ(ok({{"op", "quit"}}).size(), 2u);
    EXPECT_EQ(program->finish(), 0);
}

// Another process holds the store's write lock: the game goes on at full speed, and quit
// waits for the lock within a bound, then names the values it could not save.
TEST_F(Session, ALockedStoreHoldsNoFrameAndQuitSaysWhatIsNotSaved) {
    ok({{"op", "state"}});  // the program is up and its store made
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "data" / "prefs.sqlite").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first write. The
    // state request above has to come before it, because the program could not create its store
    // while the lock is held.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    ok({{"op", "tap"}, {"sprite", "Images/bt_spin"}});
    // At 60 frames a second this is 1200 frames, enough for the spin and its count-up to end
    // although nothing can be saved.
    ok({{"op", "run"}, {"seconds", 20}});
    EXPECT_FALSE(ok({{"op", "state"}})["game"]["isSpinning"].get<bool>());
    const json lines = ok({{"op", "log"}})["lines"];
    // The failure has to be logged exactly once, however long the lock lasts, so that the log does
    // not fill up with repeats.
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const json& line) {
                          return line.get<std::string>().starts_with("Preferences commit failed");
                      }),
        1)
        << lines.dump();

    // ask is used because this quit is meant to report an error, and that error has to name each
    // of the keys below.
    const json answer = ask({{"op", "quit"}});
    EXPECT_FALSE(answer["ok"].get<bool>());
    for (const char* key : {"Credit", "SpinCount", "WinAll", "Reel1"})
        EXPECT_NE(answer["error"].get<std::string>().find(key), std::string::npos) << answer;
    // Unsaved values turn the exit code to 1; the quits that save everything end with 0.
    EXPECT_EQ(program->finish(), 1);
    // The lock is let go only after the program has ended, so no late save can slip in before the
    // store is read.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The -1 is the default passed in, so getting it back means that the store holds no such
    // value.
    EXPECT_EQ(openStore().GetInt("SpinCount", -1), -1);  // the spin never landed
}

TEST_F(Session, QuitSavesOnceTheLockIsGoneWithinTheWait) {
    ok({{"op", "state"}});  // the program is up and its store made
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "data" / "prefs.sqlite").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    ok({{"op", "tap"}, {"sprite", "Images/bt_spin"}});
    ok({{"op", "run"}, {"seconds", 20}});
    // The quit request below blocks this thread, so the lock has to be released from another one.
    // After 300 ms the COMMIT frees the store while quit is still waiting for it.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    ok({{"op", "quit"}});
    // The join comes before the close, since the thread still uses the connection, and a
    // std::thread destroyed without a join ends the whole test program.
    release.join();
    sqlite3_close(other);
    EXPECT_EQ(program->finish(), 0);
    // The same single spin as in the test above, but here it reached the store before the program
    // ended.
    EXPECT_EQ(openStore().GetInt("SpinCount", -1), 1);
}

// Lines a hostile client may send: each gets an error answer naming what is wrong, and the
// program keeps answering.
struct HostileLine {
    // Names the case in the test list, through caseName.
    const char* what;
    std::string line;
    // A std::string rather than a plain pointer, because one expected text contains a NUL byte and
    // would be cut short there.
    std::string says;  // a part of the error text
};

// Session already brings the gtest base class, so only the parameter interface is added. SetUp
// runs for each case, which gives every line a newly launched program.
class HostileLines : public Session, public ::testing::WithParamInterface<HostileLine> {};

TEST_P(HostileLines, GetAnErrorAnswerAndTheProgramGoesOn) {
    program->sendRaw(GetParam().line + "\n");
    const json answer = json::parse(program->readLine());
    EXPECT_FALSE(answer["ok"].get<bool>()) << answer.dump();
    EXPECT_NE(answer["error"].get<std::string>().find(GetParam().says), std::string::npos)
        << answer.dump();
    // The starting credit also shows that the refused line changed nothing in the game.
    EXPECT_EQ(ok({{"id", 2}, {"op", "state"}})["game"]["credit"], 300);
}

#ifdef PLUM_SCREENSHOTS
TEST_F(Session, ScreenshotRefusesAFolderThatDoesNotExist) {
    const auto folder = dir.path() / "missing";
    const json answer = ask({{"op", "screenshot"}, {"file", (folder / "shot.png").string()}});
    EXPECT_FALSE(answer["ok"].get<bool>());
    EXPECT_NE(answer["error"].get<std::string>().find("does not exist"), std::string::npos)
        << answer;
    // The refusal must not create the folder on the way. The same request into a folder that
    // exists then succeeds in the same session.
    EXPECT_FALSE(std::filesystem::exists(folder));
    ok({{"op", "screenshot"}, {"file", (dir.path() / "shot.png").string()}});
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "shot.png"));
}

// A screenshot is written only into a regular file: a FIFO (which would hold the answer until
// a reader came), a device or a folder named in its place gets an error answer at once and is
// left as it is, and the session goes on.
TEST_F(Session, ScreenshotIntoWhatIsNotARegularFileIsAnErrorAnswer) {
    const auto fifo = dir.path() / "pipe.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto folder = dir.path() / "folder.png";
    std::filesystem::create_directory(folder);
    for (const std::filesystem::path& target :
         {fifo, folder, std::filesystem::path("/dev/full"), std::filesystem::path("/dev/null")}) {
        const json answer = ask({{"op", "screenshot"}, {"file", target.string()}});
        EXPECT_FALSE(answer["ok"].get<bool>()) << target << " " << answer;
        // value() with a default gives an empty text when there is no error field, so a wrong
        // answer fails this check instead of throwing.
        EXPECT_NE(answer.value("error", "").find(target.string()), std::string::npos) << answer;
    }
    // The targets have to survive: the FIFO is not replaced by a file, and nothing is written into
    // the folder.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    ok({{"op", "screenshot"}, {"file", (dir.path() / "shot.png").string()}});
    EXPECT_GT(std::filesystem::file_size(dir.path() / "shot.png"), 0u);
}
#else
// In a build without screenshots the op is still known, but it answers with the missing backend as
// the reason and writes no file.
TEST_F(Session, ScreenshotIsRefusedWithoutTheSdlBackend) {
    const json answer = ask({{"op", "screenshot"}, {"file", (dir.path() / "shot.png").string()}});
    EXPECT_FALSE(answer["ok"].get<bool>());
    EXPECT_NE(answer["error"].get<std::string>().find("SDL backend"), std::string::npos) << answer;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "shot.png"));
}
#endif

TEST_F(Session, ValuesNestedUpToTheBoundAreTaken) {
    json id = json::array();
    // The empty list is one level and the loop wraps it 62 times, which makes 63; the request
    // object around it is the 64th. json::array keeps each wrap a list of one element.
    for (int depth = 1; depth < 63; ++depth) id = json::array({id});  // 64 with the request
    EXPECT_EQ(ok({{"id", id}, {"op", "state"}})["game"]["credit"], 300);
}

// The nesting case just over the bound counts the outer object, 63 brackets and the inner empty
// object: 1 + 63 + 1 = 65. The text with a NUL is given its length, 21, because the constructor
// would otherwise stop at the zero byte. The run of 3600.01 seconds sits just above the longest
// run allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileLines,
    ::testing::Values(HostileLine{"byte_FF_alone", "\xff", "bad request"},
                      HostileLine{"byte_FF_in_a_text", "{\"op\": \"st\xff\"}", "bad request"},
                      HostileLine{"id_nested_100000_deep",
                                  "{\"op\": \"state\", \"id\": " + std::string(100000, '[') +
                                      std::string(100000, ']') + "}",
                                  "nested deeper than 64"},
                      HostileLine{"value_nested_65_deep",
                                  "{\"op\": \"state\", \"x\": " + std::string(63, '[') + "{}" +
                                      std::string(63, ']') + "}",
                                  "nested deeper than 64"},
                      HostileLine{"NUL_in_a_text", R"({"op": "fly\u0000away"})",
                                  std::string("unknown op \"fly\0away\"", 21)},
                      HostileLine{"run_for_a_day", R"({"op": "run", "seconds": 86400})",
                                  "at most 3600 seconds"},
                      HostileLine{"run_just_over_an_hour", R"({"op": "run", "seconds": 3600.01})",
                                  "at most 3600 seconds"}),
    test::caseName<HostileLine>);

// Hundreds of spins at bet 3, driven only by taps: the saved credits always balance, the
// reels rest on the drawn stops, and each count-up lasts what its ticks say.
TEST_F(Session, TheServiceOpAnswersEveryServiceAndRefusesWhatItCannotDo) {
    // Start-up asks for the banner, prepares both advert services and signs in to the games
    // service without a prompt; nothing else calls out.
    const std::map<std::string, json> startCalls = {
        {"games", json::parse(R"([{"call": "sign_in", "mode": "no_prompt"}])")},
        {"ads", json::parse(R"([{"call": "create_banner", "unit": "banner_test",
                                 "size": "full_width", "position": "bottom"},
                                {"call": "load_banner"}, {"call": "initialize"}])")},
        {"rewarded", json::parse(R"([{"call": "register_listener"},
                                     {"call": "initialize", "game_id": "1486550",
                                      "test_mode": true}])")}};
    for (const char* name :
         {"ads", "rewarded", "games", "notifications", "bridge", "http", "system"}) {
        const json answer = ok({{"op", "service"}, {"name", name}});
        if (std::string(name) == "notifications") {
            // The reminder channel is registered at creation.
            ASSERT_EQ(answer["calls"].size(), 1u);
            EXPECT_EQ(answer["calls"][0]["call"], "register_channel");
            continue;
        }
        // A service that is not in the table must have received no call at all during start-up.
        const auto expected = startCalls.find(name);
        EXPECT_EQ(answer["calls"], expected == startCalls.end() ? json::array() : expected->second)
            << name;
    }
    EXPECT_EQ(ok({{"op", "service"}, {"name", "notifications"}})["scheduled"], json::array());

    const json unknown = ask({{"op", "service"}, {"name", "radio"}});
    EXPECT_FALSE(unknown["ok"].get<bool>());
    EXPECT_NE(unknown["error"].get<std::string>().find("radio"), std::string::npos);
    // A request without a service name is an error too, not a list of all services.
    EXPECT_FALSE(ask({{"op", "service"}})["ok"].get<bool>());

    // The interstitial is asked for only once the service has initialised (the next frame),
    // and no video plays yet, so there is nothing to finish.
    const json nothing =
        ask({{"op", "service"}, {"name", "ads"}, {"set", {{"interstitial", "loaded"}}}});
    EXPECT_EQ(nothing["error"], "ads: no interstitial load is pending");
    EXPECT_FALSE(
        ask({{"op", "service"}, {"name", "rewarded"}, {"set", {{"finish", "finished"}}}})["ok"]);
    // Signed_in takes a real boolean: 1 is refused here, while true is accepted further down.
    EXPECT_FALSE(ask({{"op", "service"}, {"name", "games"}, {"set", {{"signed_in", 1}}}})["ok"]);
    EXPECT_FALSE(ask({{"op", "service"}, {"name", "bridge"}, {"set", {{"x", 1}}}})["ok"]);

    ok({{"op", "service"}, {"name", "rewarded"}, {"set", {{"ready", {{"video", true}}}}}});
    ok({{"op", "service"}, {"name", "games"}, {"set", {{"signed_in", true}}}});
    ok({{"op", "service"}, {"name", "notifications"}, {"set", {{"status", {{"3", -1}}}}}});
    ok({{"op", "run"}, {"seconds", 1}});
    // The sign-in seen in the loop above is gone, so an answer lists just the calls made since the
    // previous one. Being signed in for a second has caused no new call.
    EXPECT_EQ(ok({{"op", "service"}, {"name", "games"}})["calls"], json::array());
}

// Plays up to 200 spins through taps and checks each against what was drawn, then compares the
// saved totals with the number of spins counted here.
TEST_F(Session, LongSessionKeepsTheBooksBalanced) {
    int spins = 0;
    for (int i = 0; i < 200; ++i) {
        json state = ok({{"op", "state"}});
        // A spin costs 3, so running out of credit ends the loop without a failure; the count
        // after the loop makes sure that enough spins were played.
        if (state["game"]["credit"].get<int>() < 3) break;
        ok({{"op", "tap"}, {"sprite", "Images/bt_spin"}});
        state = ok({{"op", "state"}});
        ASSERT_TRUE(state["game"]["isSpinning"].get<bool>());
        // The stops and the win are already decided when the button is pressed. They are kept
        // here, before the reels move, to be compared with what shows later.
        const json drawn = state["game"]["reel_index"][0];
        const int win = state["game"]["win"];
        // Reels: run until all three rest.
        double restedAt = -1;
        // At most 400 steps of 0.05 s, so 20 s of game time, before the reels count as stuck.
        for (int k = 0; k < 400 && restedAt < 0; ++k) {
            const json r = ok({{"op", "run"}, {"seconds", 0.05}});
            state = ok({{"op", "state"}});
            if (state["game"]["machine_status"][0] == 0) restedAt = r["time"];
        }
        ASSERT_GE(restedAt, 0) << "the reels never came to rest";
        for (int reel = 0; reel < 3; ++reel)
            EXPECT_EQ(state["reels"][reel]["items"][2], drawn[reel]);
        double endedAt = restedAt;
        while (state["game"]["isSpinning"].get<bool>()) {
            endedAt = ok({{"op", "run"}, {"seconds", 0.1}})["time"];
            state = ok({{"op", "state"}});
            // Bounds the loop as well: a count-up that never ended would otherwise keep the test
            // running forever.
            ASSERT_LT(endedAt - restedAt, 12.0);
        }
        if (win > 0) {
            std::int64_t d = win;
            int ticks = 0;
            while (d > 0) {
                // Works out how many ticks the count-up needs, with steps that shrink as the rest
                // does. A win of 120 takes one step of 31 to 89, then 13 steps of 3 to 50, then 50
                // steps of 1: 64 ticks, or 6.4 s.
                d -= d > 1000 ? 321 : d > 100 ? 31 : d > 50 ? 3 : 1;
                ++ticks;
            }
            // Both ends are seen to within a polling step (0.05 s at rest, 0.1 s counting).
            EXPECT_NEAR(endedAt - restedAt, ticks * 0.1, 0.1 + 0.15 + 1e-6) << "win " << win;
        }
        // Sent with ask, because on most spins no such button may be there and the error answer is
        // then ignored.
        ask({{"op", "tap"}, {"sprite", "Images/bt_gray"}});  // "Later", if the review prompt is up
        ++spins;
    }
    EXPECT_GE(spins, 100);
    ok({{"op", "quit"}});
    ASSERT_EQ(program->finish(), 0);

    EncryptedPrefs& saved = openStore();
    const int spinCount = saved.GetInt("SpinCount", -1);
    EXPECT_EQ(spinCount, spins);
    // The books: starting credit plus everything won, less 3 for each spin. With 150 spins and 400
    // won, the credit has to be 300 + 400 - 450 = 250.
    EXPECT_EQ(saved.GetInt("Credit", -1), 300 + saved.GetInt("WinAll", -1) - 3 * spinCount);
    // The program was started once in this folder, so one opening is recorded.
    EXPECT_EQ(saved.GetInt("OpenCount", -1), 1);
}

}  // namespace
}  // namespace plum
