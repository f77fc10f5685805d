// The games service from the game's side: the silent sign-in at creation, the screens from
// their buttons, and what a spin's result posts.
#include <gtest/gtest.h>

#include "game/encrypted_prefs.h"
#include "support/case_name.h"
#include "support/game_fixture.h"
#include "support/spin_results.h"

namespace plum {
namespace {

using json = nlohmann::json;

json calls(test::GameFixture& f) {
    return f.app->services().games.calls().take();
}

TEST(GamesSignIn, CreationSignsInWithoutAPrompt) {
    test::GameFixture f;
    EXPECT_EQ(calls(f), json::parse(R"([{"call": "sign_in", "mode": "no_prompt"}])"));
}

struct ReportCase {
    const char* what;
    int winType;
    const char* achievement;  // reported after the score, or none
};

struct Reporting : ::testing::TestWithParam<ReportCase> {};

json score(int total) {
    return {{"call", "post_score"}, {"score", total}, {"leaderboard", "lb_total"}};
}
json progress(const char* achievement) {
    return {{"call", "report_progress"}, {"achievement", achievement}, {"progress", 100.0}};
}

// A spin at bet 1 that ends on this win type: begun on stops that give it, then settled.
void settleOn(Game& g, int winType) {
    ASSERT_TRUE(test::beginSpinOn(g.spin(), winType, 1));
    g.UpdateResult();
    g.spin().finish();
}

INSTANTIATE_TEST_SUITE_P(
    Results, Reporting,
    ::testing::Values(ReportCase{"no_win", 100, nullptr}, ReportCase{"type_1", 1, "ach_super"},
                      ReportCase{"type_2", 2, "ach_cherry"}, ReportCase{"type_3", 3, "ach_7"},
                      ReportCase{"type_4", 4, "ach_3bar"}, ReportCase{"type_5", 5, "ach_2bar"},
                      ReportCase{"type_6", 6, "ach_1bar"}, ReportCase{"type_7", 7, nullptr},
                      ReportCase{"type_8", 8, nullptr}, ReportCase{"type_9", 9, nullptr}),
    test::caseName<ReportCase>);

// With 1200 won before, a win posts the stored total, 1200 and the win, then the achievement.
TEST_P(Reporting, PostsTheStoredTotalThenTheAchievementOfTheWinType) {
    const ReportCase& c = GetParam();
    test::GameFixture f;
    Game& g = f.game();
    f.app->store().SetInt("WinAll", 1200);
    calls(f);
    settleOn(g, c.winType);
    json posted = json::array();
    if (g.win > 0) posted.push_back(score(1200 + g.win));
    if (c.achievement) posted.push_back(progress(c.achievement));
    EXPECT_EQ(g.win > 0, c.winType != 100);
    EXPECT_EQ(calls(f), posted);
    EXPECT_EQ(f.app->store().GetInt("WinAll", -1), 1200 + g.win);
}

TEST(Reporting, EveryQualifyingWinReportsItsAchievementAgain) {
    test::GameFixture f;
    Game& g = f.game();
    calls(f);
    for (int i = 0; i < 2; ++i) settleOn(g, 3);
    const json made = calls(f);
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[1], progress("ach_7"));
    EXPECT_EQ(made[3], progress("ach_7"));
    EXPECT_EQ(made[2]["score"], 2 * g.win);
}

// The service's answer, whatever it is, goes to the log: signed in it takes the score
// unless told to fail; signed out it refuses it.
TEST(Reporting, TheScoreAnswerIsLogged) {
    test::GameFixture f;
    Game& g = f.game();
    struct Case {
        bool signedIn, succeeds;
        const char* logged;
    };
    // Spelled as the game's log line is.
    for (const Case c :
         {Case{true, true, "ReporotScore: Success"}, Case{true, false, "ReporotScore: Fail"},
          Case{false, true, "ReporotScore: Fail"}}) {
        const std::string expected = c.logged;
        ASSERT_EQ(f.app->services().games.set(
                      {{"signed_in", c.signedIn}, {"post_score_succeeds", c.succeeds}}),
                  std::nullopt);
        f.app->log().takeNew();
        settleOn(g, 8);
        f.run(0.05);  // the answer arrives through the service pump
        const auto lines = f.app->log().takeNew();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), expected), 1) << expected;
    }
}

struct ScreenCase {
    const char* what;
    const char* button;  // the main view's sprite, or null for the info view's achievements
    bool signedIn;
    json made;
};

struct GamesScreens : ::testing::TestWithParam<ScreenCase> {};

const json kAsk = {{"call", "is_signed_in"}};
const json kPrompt = {{"call", "sign_in"}, {"mode", "prompt_once"}};
const json kBoard = {{"call", "show_leaderboard"}, {"leaderboard", "lb_total"}};
const json kAchievements = {{"call", "show_achievements"}};

INSTANTIATE_TEST_SUITE_P(
    Buttons, GamesScreens,
    ::testing::Values(
        ScreenCase{"leaderboard_signed_out", "Images/bt_leader", false, {kAsk, kPrompt, kBoard}},
        ScreenCase{"leaderboard_signed_in", "Images/bt_leader", true, {kAsk, kBoard}},
        ScreenCase{"achievements_signed_out", nullptr, false, {kAsk, kPrompt, kAchievements}},
        ScreenCase{"achievements_signed_in", nullptr, true, {kAsk, kAchievements}}),
    test::caseName<ScreenCase>);

TEST_P(GamesScreens, ASignedOutPlayerIsAskedOnceThenTheScreenIsRequested) {
    const ScreenCase& c = GetParam();
    test::GameFixture f;
    ASSERT_EQ(f.app->services().games.set({{"signed_in", c.signedIn}}), std::nullopt);
    if (c.button) {
        calls(f);
        f.audio->clear();
        f.tapSprite(c.button);
    } else {
        f.tapSprite("Images/bt_setting");
        calls(f);
        f.audio->clear();
        f.tap(*f.findSprite(*f.game().infoView(), "Images/bt_blue"));  // the first: achievements
    }
    EXPECT_EQ(calls(f), c.made);
    EXPECT_EQ(f.audio->countOneShots("Sounds/button"), 1);
    EXPECT_TRUE(f.app->log().contains(c.button ? "OnLeaderBoard" : "OnAchievement"));
}

}  // namespace
}  // namespace plum
