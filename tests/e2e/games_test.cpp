// From outside, through automation: what a win posts to the games service, the leaderboard
// and achievements screens of the service, and the store page from the info screen.
#include <gtest/gtest.h>


#include "e2e/program.h"
#include "support/headless_session.h"

namespace plum {
namespace {

using json = nlohmann::json;

struct GamesSession : ::testing::Test {
    GamesSession() { session.launch(); }
    json ok(const json& request) { return session.ok(request); }
    json calls(const char* service) { return ok({{"op", "service"}, {"name", service}})["calls"]; }
    json game() { return ok({{"op", "state"}})["game"]; }
    // Whether a node of this name is anywhere in the tree.
    bool inTree(const std::string& name) {
        std::function<bool(const json&)> walk = [&](const json& n) {
            if (n["name"] == name) return true;
            for (const auto& c : n["children"])
                if (walk(c)) return true;
            return false;
        };
        return walk(ok({{"op", "tree"}})["root"]);
    }
    void tap(const json& target) {
        json request = target;
        request["op"] = "tap";
        ok(request);
        ok({{"op", "run"}, {"seconds", 0.05}});
    }

    test::HeadlessSession session{{.seed = 5}};
};

// Indexed by win type minus one: type 1 is ach_super and type 6 is ach_1bar.
const char* kAchievementOf[] = {"ach_super", "ach_cherry", "ach_7",
                                "ach_3bar",  "ach_2bar",   "ach_1bar"};

// Spins until wins of both kinds were seen: each win posts the running total, then (for the
// six big types only) the achievement of its type; a losing spin posts nothing. Signed in,
// the service takes the scores.
TEST_F(GamesSession, AWinPostsTheTotalThenTheAchievementOfItsType) {
    ok({{"op", "service"}, {"name", "games"}, {"set", {{"signed_in", true}}}});
    calls("games");
    int total = 0, big = 0, small = 0;
    for (int spin = 0; spin < 300 && (big == 0 || small == 0); ++spin) {
        if (game()["credit"].get<int>() < 3) break;
        tap({{"sprite", "Images/bt_spin"}});
        for (int i = 0; i < 60 && game()["isSpinning"].get<bool>(); ++i)
            ok({{"op", "run"}, {"seconds", 0.5}});
        const json g = game();
        const int win = g["win"];
        const int type = g["win_type"][0][0];
        total += win;
        json expected = json::array();
        if (win > 0)
            expected.push_back(
                {{"call", "post_score"}, {"score", total}, {"leaderboard", "lb_total"}});
        if (win > 0 && type >= 1 && type <= 6)
            expected.push_back({{"call", "report_progress"},
                                {"achievement", kAchievementOf[type - 1]},
                                {"progress", 100.0}});
        ASSERT_EQ(calls("games"), expected) << "spin " << spin << " win " << win;
        big += win > 0 && type <= 6;
        small += win > 0 && type > 6;
        session.program().request({{"op", "tap"}, {"sprite", "Images/bt_gray"}});  // "Later", if offered
    }
    EXPECT_GT(big, 0);
    EXPECT_GT(small, 0);
    const auto lines = ok({{"op", "log"}})["lines"];
    // Spelled as the game's log line is.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ReporotScore: Success"), lines.end());
}

TEST_F(GamesSession, LeaderboardWhileSignedOutAsksOnceThenShowsTheScreen) {
    calls("games");
    tap({{"sprite", "Images/bt_leader"}});
    EXPECT_EQ(calls("games"), json::parse(R"([{"call": "is_signed_in"},
        {"call": "sign_in", "mode": "prompt_once"},
        {"call": "show_leaderboard", "leaderboard": "lb_total"}])"));
    EXPECT_FALSE(inTree("GamesSignIn"));  // headless: no sign-in screen
    ASSERT_TRUE(inTree("GamesLeaderboard"));
    tap({{"path", "GamesService/GamesLeaderboard/Panel/Close"}});
    EXPECT_FALSE(inTree("GamesLeaderboard"));

    // Once signed in, the same tap must go straight to the leaderboard without a prompt. The list
    // below also shows that closing the screen made no call to the service.
    ok({{"op", "service"}, {"name", "games"}, {"set", {{"signed_in", true}}}});
    tap({{"sprite", "Images/bt_leader"}});
    EXPECT_EQ(calls("games"), json::parse(R"([{"call": "is_signed_in"},
        {"call": "show_leaderboard", "leaderboard": "lb_total"}])"));
}

TEST_F(GamesSession, TheInfoScreenLeadsToAchievementsAndTheReviewPage) {
    tap({{"sprite", "Images/bt_setting"}});
    ASSERT_TRUE(inTree("InfoView"));
    calls("games");
    tap({{"text", "Achievements"}});
    // Looks at the last call only, so others may come before it.
    EXPECT_EQ(calls("games").back(), json::parse(R"({"call": "show_achievements"})"));
    ASSERT_TRUE(inTree("GamesAchievements"));
    tap({{"path", "GamesService/GamesAchievements/Panel/Close"}});
    EXPECT_FALSE(inTree("GamesAchievements"));

    tap({{"text", "RATE NOW"}});
    // These calls were not cleared earlier in the test, so the comparison also proves that no
    // other page was opened since the start.
    EXPECT_EQ(calls("system"), json::parse(R"([{"call": "open_url",
        "url": "market://details?id=com.fernbright.plumparade"}])"));
    EXPECT_EQ(game()["isReview"], false);
}

}  // namespace
}  // namespace plum
