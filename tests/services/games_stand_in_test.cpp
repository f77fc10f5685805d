// The desktop's local games service: its database, its sign-in, its screens; and the
// desktop opener of addresses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sqlite3.h>

#include <cstdint>
#include <fstream>
#include <thread>

#include "platform/games/games_record.h"
#include "platform/games/games_screens.h"
#include "platform/games/stand_in_games.h"
#include "platform/system/desktop_opener.h"
#include "runtime/service_pump.h"
#include "runtime/ui.h"
#include "support/game_fixture.h"
#include "support/test_stage.h"

namespace plum {
namespace {

// Drives the local games service from its SQLite record up to its screens, then the number format
// and the opener that hands an address to the desktop. Some record tests reopen one database file,
// so what they read must come from disk. The service tests share LocalService, which puts a
// StandInGames on a test stage: a request goes in, buttons are pressed by name, the stage runs for
// a moment, then screens and collected answers are checked. Signing in comes before posting scores
// or progress, since both are dropped while signed out.
TEST(GamesRecord, KeepsTheBestScoreAndTheFirstUnlockAcrossRuns) {
    test::TempFolder dir;
    const auto file = dir.path() / "data" / "games.sqlite";
    const std::string hostile = "lb'); DROP TABLE scores; --";  // ids are data, never SQL
    {
        GamesRecord record(file);
        ASSERT_TRUE(record.persistent());
        EXPECT_EQ(record.bestScore(hostile), std::nullopt);
        EXPECT_TRUE(record.postScore(hostile, 1280));
        EXPECT_TRUE(record.postScore(hostile, 900));  // lower: the best stays
        EXPECT_TRUE(record.unlock("ach_7", "2026-06-01T12:00:00Z"));
        // A repeated unlock answers true as well, though the date stays the first one. True means
        // the call went through, not that the row changed.
        EXPECT_TRUE(record.unlock("ach_7", "2026-07-01T12:00:00Z"));
        EXPECT_TRUE(record.setSignedIn(true));
    }
    // The first record went out of scope above, so these values can only have come from the file.
    GamesRecord again(file);
    EXPECT_EQ(again.bestScore(hostile), 1280);
    EXPECT_EQ(again.unlockedAt("ach_7"), "2026-06-01T12:00:00Z");
    EXPECT_EQ(again.unlockedAt("ach_1bar"), std::nullopt);
    EXPECT_TRUE(again.signedIn());
}

// Ids are whole texts, NUL bytes and all: two ids that differ after a NUL keep two rows.
TEST(GamesRecord, IdsWithANulAreKeptWhole) {
    GamesRecord record({});
    // The length of 6 counts the NUL: l, b, NUL, o, n, e. Without it the string would end at the
    // NUL, and both ids would be plain "lb".
    const std::string first("lb\0one", 6);
    const std::string second("lb\0two", 6);
    EXPECT_TRUE(record.postScore(first, 10));
    EXPECT_TRUE(record.postScore(second, 20));
    EXPECT_EQ(record.bestScore(first), 10);
    EXPECT_EQ(record.bestScore(second), 20);
    // An id cut at its NUL would have been stored as "lb", so finding nothing here shows that the
    // whole text is the key.
    EXPECT_EQ(record.bestScore("lb"), std::nullopt);
    EXPECT_TRUE(record.unlock(first, "2026-06-01T12:00:00Z"));
    EXPECT_EQ(record.unlockedAt(second), std::nullopt);
    EXPECT_EQ(record.unlockedAt("lb"), std::nullopt);
}

// What another hand wrote into the file is checked on read: a score that is not a whole
// number and an unlock date that is not one read as absent.
TEST(GamesRecord, ChecksWhatItReads) {
    test::TempFolder dir;
    const auto file = dir.path() / "games.sqlite";
    { GamesRecord made(file); }
    // A plain SQLite connection gets round the checks of GamesRecord. The record made just above
    // has already created the tables and is gone again.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    // The insert has to succeed, so the tables themselves accept text, real and blob values in
    // these columns. The checks on reading are what keep such values out.
    EXPECT_EQ(sqlite3_exec(db,
                           "INSERT INTO scores VALUES('text', 'lots'), ('real', 12.5),"
                           " ('blob', x'00ff'), ('least', -9223372036854775808);"
                           "INSERT INTO achievements VALUES('number', 5), ('word', 'soon'),"
                           " ('date', '2026-06-01T12:00:00Z')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    GamesRecord record(file);
    for (const char* id : {"text", "real", "blob"})
        EXPECT_EQ(record.bestScore(id), std::nullopt) << id;
    // The least 64-bit integer is still a whole number, so it is returned as a score and not
    // mistaken for a mark of absence.
    EXPECT_EQ(record.bestScore("least"), INT64_MIN);
    EXPECT_EQ(record.unlockedAt("number"), std::nullopt);
    EXPECT_EQ(record.unlockedAt("word"), std::nullopt);
    EXPECT_EQ(record.unlockedAt("date"), "2026-06-01T12:00:00Z");
}

TEST(GamesRecord, AnUnopenableFileLeavesTheRecordInMemory) {
    test::TempFolder dir;
    // A plain file stands where the path needs a folder, so nothing can be created beneath it and
    // opening the database has to fail.
    std::ofstream(dir.path() / "taken") << "a file where the folder should be";
    GamesRecord record(dir.path() / "taken" / "games.sqlite");
    EXPECT_FALSE(record.persistent());
    EXPECT_TRUE(record.postScore("lb", 5));
    EXPECT_EQ(record.bestScore("lb"), 5);
}

// The order matters: the achievements screen lists its rows in this order, and the test of those
// rows expects the unlocked one at the place of "ach_cherry", the fifth.
const std::vector<GamesAchievement> kSix = {{"ach_7", "Triple Seven", "Images/item_2"},
                                            {"ach_3bar", "Triple 3 Bar", "Images/item_3"},
                                            {"ach_2bar", "Triple 2 Bar", "Images/item_4"},
                                            {"ach_1bar", "Triple 1 Bar", "Images/item_5"},
                                            {"ach_cherry", "Triple Cherry", "Images/item_1"},
                                            {"ach_super", "Super Cherry", "Images/item_1"}};

// A stand-in over a test stage, its screens under a host node.
struct LocalService {
    // The clock callback holds this, so a LocalService has to stay where it was built. With window
    // false a sign-in request shows no prompt, but the leaderboard and the achievements still
    // open.
    explicit LocalService(bool window, std::filesystem::path database = {})
        : games(stage.stage->servicePump(),
                {std::move(database), kSix, [this] { return stage.clock.now(); }, window}) {
        host = &stage.stage->root().addChild("GamesService");
        games.setScreenHost(*host, {640, 1136});
    }
    Node* screen(const std::string& name) {
        // A closed screen may still be among the children, so nodes no longer alive are passed
        // over. Null therefore means that no such screen is open.
        for (const auto& c : host->children())
            if (c->alive() && c->name() == name) return c.get();
        return nullptr;
    }
    // Searches the whole tree below the screen for a node that has both the name and a Button; if
    // several match, the last one visited is clicked. A failed ASSERT leaves only this function,
    // and the calling test goes on.
    static void press(Node& screen, const std::string& button) {
        Node* found = nullptr;
        // The lambda calls itself, so it needs a named std::function that it can capture by
        // reference.
        std::function<void(Node&)> walk = [&](Node& n) {
            if (n.name() == button && n.get<Button>()) found = &n;
            for (const auto& c : n.children()) walk(*c);
        };
        walk(screen);
        ASSERT_NE(found, nullptr) << button;
        found->get<Button>()->click();
    }
    // Collects label texts depth first, a parent before its children, so a test can look for a
    // line without knowing where the screen places it.
    std::vector<std::string> texts(Node& node) {
        std::vector<std::string> out;
        std::function<void(Node&)> walk = [&](Node& n) {
            if (const auto* label = n.get<Label>()) out.push_back(label->text);
            for (const auto& c : n.children()) walk(*c);
        };
        walk(node);
        return out;
    }
    // The stage must be declared before games: members are built in this order, and games takes
    // the stage's service pump in its constructor. They are destroyed in reverse, so games goes
    // while the stage still exists.
    test::TestStage stage;
    StandInGames games;
    Node* host = nullptr;
    std::vector<bool> answers;
    // Each outcome adds its answer to the one list, so the list shows both how many requests were
    // answered and in what order.
    GamesService::Outcome note() {
        return [this](bool ok) { answers.push_back(ok); };
    }
};

TEST(LocalGamesSignIn, HeadlessARequestShowsNothingAndChangesNothing) {
    LocalService s(false);
    s.games.signIn(SignInMode::PromptOnce, s.note());
    s.stage.run(0.05);
    EXPECT_EQ(s.screen("GamesSignIn"), nullptr);
    EXPECT_EQ(s.answers, std::vector<bool>{false});
    EXPECT_FALSE(s.games.isSignedIn());
}

// In a window the first prompt-once request of a run shows the sign-in screen; a screen
// asked for meanwhile waits for the choice; the sign-in is remembered for the next run.
TEST(LocalGamesSignIn, InAWindowThePromptShowsOnceAndASignInIsRemembered) {
    test::TempFolder dir;
    const auto database = dir.path() / "games.sqlite";
    {
        LocalService s(true, database);
        // With NoPrompt nobody is asked, so a player who is not signed in gets false at once. That
        // is the first of the two answers checked below.
        s.games.signIn(SignInMode::NoPrompt, s.note());
        EXPECT_EQ(s.screen("GamesSignIn"), nullptr);
        s.games.signIn(SignInMode::PromptOnce, s.note());
        Node* prompt = s.screen("GamesSignIn");
        ASSERT_NE(prompt, nullptr);
        // Asked for while the prompt is open, the leaderboard is held back. It appears once the
        // choice is made and the stage has run, without a second request.
        s.games.showLeaderboard("lb_total");
        EXPECT_EQ(s.screen("GamesLeaderboard"), nullptr);
        LocalService::press(*prompt, "SignIn");
        s.stage.run(0.05);
        EXPECT_EQ(s.screen("GamesSignIn"), nullptr);
        EXPECT_NE(s.screen("GamesLeaderboard"), nullptr);
        EXPECT_EQ(s.answers, (std::vector<bool>{false, true}));
        EXPECT_TRUE(s.games.isSignedIn());
    }
    LocalService next(true, database);
    EXPECT_TRUE(next.games.isSignedIn());
}

TEST(LocalGamesSignIn, ADeclinedPromptIsNotShownAgainInTheRun) {
    LocalService s(true);
    s.games.signIn(SignInMode::PromptOnce, s.note());
    LocalService::press(*s.screen("GamesSignIn"), "NotNow");
    s.stage.run(0.05);
    // The second request is still answered, with false, but brings up no screen. Hence two answers
    // from a single press.
    s.games.signIn(SignInMode::PromptOnce, s.note());
    s.stage.run(0.05);
    EXPECT_EQ(s.screen("GamesSignIn"), nullptr);
    EXPECT_EQ(s.answers, (std::vector<bool>{false, false}));
}

TEST(LocalGamesScreens, TheLeaderboardRanksThePlayersBestAmongTheLocalEntries) {
    LocalService s(false);
    // Signs in directly, since a headless service shows no prompt to press. An empty result means
    // that the setting was accepted.
    ASSERT_EQ(s.games.set({{"signed_in", true}}), std::nullopt);
    s.games.postScore(1280, "lb_total", s.note());
    s.games.postScore(700, "lb_total", s.note());
    s.games.showLeaderboard("lb_total");
    Node* board = s.screen("GamesLeaderboard");
    ASSERT_NE(board, nullptr);
    const auto shown = s.texts(*board);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "1,280"), shown.end());
    // The seven are the player and six local entries. Five of those stand above 1,280, which puts
    // the player sixth; the lower score of 700 has no effect.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Your rank: 6 of 7"), shown.end());
    LocalService::press(*board, "Close");
    s.stage.run(0.05);
    EXPECT_EQ(s.screen("GamesLeaderboard"), nullptr);
}

// Signed out, a posted score is neither kept nor answered as a success.
TEST(LocalGamesScreens, ScoresCountOnlyWhileSignedIn) {
    LocalService s(false);
    s.games.postScore(5000, "lb_total", s.note());
    ASSERT_EQ(s.games.set({{"signed_in", true}}), std::nullopt);
    s.games.postScore(40, "lb_total", s.note());
    s.stage.run(0.05);
    EXPECT_EQ(s.answers, (std::vector<bool>{false, true}));
    // Had the 5000 posted while signed out been kept, it would be the best here instead of 40.
    EXPECT_EQ(s.games.record().bestScore("lb_total"), 40);
}

// The least 64-bit score, as a damaged or hostile file may hold it, is shown like any other.
TEST(LocalGamesScreens, TheLeaderboardShowsTheLeastScore) {
    LocalService s(false);
    // Writes to the record itself, which does not ask for a sign-in, so the value gets past the
    // check that postScore of the service makes.
    ASSERT_TRUE(s.games.record().postScore("lb_total", INT64_MIN));
    s.games.showLeaderboard("lb_total");
    Node* board = s.screen("GamesLeaderboard");
    ASSERT_NE(board, nullptr);
    const auto shown = s.texts(*board);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "-9,223,372,036,854,775,808"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Your rank: 7 of 7"), shown.end());
}

TEST(LocalGamesScreens, AchievementsListSixRowsUnlockedOnlyWhenSignedIn) {
    LocalService s(false);
    s.games.reportProgress("ach_2bar", 100, {});  // signed out: not taken
    ASSERT_EQ(s.games.set({{"signed_in", true}}), std::nullopt);
    s.games.reportProgress("ach_7", 50, {});  // not yet complete
    s.games.reportProgress("ach_cherry", 100, {});
    s.games.showAchievements();
    Node* list = s.screen("GamesAchievements");
    ASSERT_NE(list, nullptr);
    // The rows are direct children of the screen's first child, and the name of each row tells its
    // state. The test depends on this layout.
    Node& panel = *list->children()[0];
    std::vector<std::string> rows;
    for (const auto& c : panel.children())
        if (c->name() == "Locked" || c->name() == "Unlocked") rows.push_back(c->name());
    // The first row, "ach_7", stays locked at 50 percent, and the third, "ach_2bar", because it
    // was reported while signed out. Only the fifth, "ach_cherry", was completed while signed in.
    EXPECT_EQ(rows, (std::vector<std::string>{"Locked", "Locked", "Locked", "Locked", "Unlocked",
                                              "Locked"}));
    // The first ten characters of an ISO time are its date, as in 2026-06-01. The service reads
    // the same stage clock, so both dates agree.
    const std::string date = formatIso(s.stage.clock.now()).substr(0, 10);
    const auto shown = s.texts(*list);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Unlocked " + date), shown.end());
    LocalService::press(*list, "Close");
    s.stage.run(0.05);
    EXPECT_EQ(s.screen("GamesAchievements"), nullptr);
}

TEST(LocalGamesScreens, EscapeClosesTheScreenOnTop) {
    LocalService s(true);
    // False means there was nothing to close, so a caller can tell whether the key press was used
    // up.
    EXPECT_FALSE(s.games.closeTopScreen());
    s.games.showAchievements();
    s.games.signIn(SignInMode::PromptOnce, s.note());
    EXPECT_TRUE(s.games.closeTopScreen());  // the sign-in screen: "Not Now"
    s.stage.run(0.05);
    EXPECT_EQ(s.screen("GamesSignIn"), nullptr);
    EXPECT_EQ(s.answers, std::vector<bool>{false});
    // The achievements screen opened first and lay beneath the prompt, so it takes a second call
    // to close it.
    EXPECT_TRUE(s.games.closeTopScreen());
    s.stage.run(0.05);
    EXPECT_EQ(s.screen("GamesAchievements"), nullptr);
    EXPECT_FALSE(s.games.closeTopScreen());
}

TEST(GroupedDigits, PutsACommaBetweenThousands) {
    EXPECT_EQ(groupedDigits(0), "0");
    EXPECT_EQ(groupedDigits(999), "999");
    EXPECT_EQ(groupedDigits(1000), "1,000");
    EXPECT_EQ(groupedDigits(1234567), "1,234,567");
    // Groups are counted from the right and the sign stays outside them: seven digits give 1, 234
    // and 567, with the minus in front.
    EXPECT_EQ(groupedDigits(-1234567), "-1,234,567");
    EXPECT_EQ(groupedDigits(INT64_MAX), "9,223,372,036,854,775,807");
    // This value has no positive counterpart in 64 bits, so simply negating it before taking the
    // digits would overflow.
    EXPECT_EQ(groupedDigits(INT64_MIN), "-9,223,372,036,854,775,808");
}

// A stand-in opener on PATH writes each argument on a line of its own.
TEST(DesktopOpener, PassesTheAddressAsOneArgumentWithoutAShell) {
    test::TempFolder dir;
    const auto out = dir.path() / "args";
    const auto opener = dir.path() / "xdg-open";
    // The script writes to a temporary name and then renames it. Once the final name exists its
    // content is complete, which the waiting loop below relies on.
    std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                          << out.string() << ".tmp'\nmv '" << out.string() << ".tmp' '"
                          << out.string() << "'\n";
    chmod(opener.c_str(), 0755);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The test's folder comes first, so its xdg-open is found before a real one. The old PATH
    // stays behind it because the script needs mv.
    setenv("PATH", (dir.path().string() + ":" + oldPath).c_str(), 1);
    // A shell would split this at the spaces and the semicolon, and expand $HOME and the
    // backquotes. Passed as one argument, it arrives unchanged.
    const std::string url = "market://details?id=x y; touch $HOME/pwned `id`";
    const bool started = openWithDesktop(url);
    // A text starting with a dash would be read by the opener as an option, not as an address, so
    // it must be refused.
    const bool refused = !openWithDesktop("--help");
    // PATH is put back before the first ASSERT, since a failure there leaves the test and would
    // pass the changed PATH on to later ones.
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(started);
    EXPECT_TRUE(refused);
    // The opener runs as a process of its own and may finish after the call returns. The loop
    // waits up to 500 times 10 ms, five seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, url + "\n");
}

}  // namespace
}  // namespace plum
