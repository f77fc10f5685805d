// The info screen: its elements in order, what its buttons reach, and its close handler with
// the review roll.
#include <gtest/gtest.h>

#include "game/encrypted_prefs.h"
#include "game/rules/random.h"
#include "runtime/assets.h"
#include "support/case_name.h"
#include "support/game_fixture.h"
#include "support/rewards_fixture.h"

namespace plum {
namespace {

using json = nlohmann::json;

// One element of the panel: a sprite (native size when `size` is zero) or a grey text.
struct Element {
    const char* sprite;
    const char* text;
    Vec2 size;
    Vec2 pos;
    const char* caption;  // the white outlined label on a button, or null
};

const Element kPanel[] = {
    {"Images/bt_close", nullptr, {}, {263, 363}, nullptr},
    {nullptr, "Check your Achievements!", {500, 100}, {0, 275}, nullptr},
    {"Images/bt_blue", nullptr, {}, {0, 210}, "Achievements"},
    // One line: two lines at size 30 would reach its button.
    {nullptr, "Check your Total Wins and Rank!", {500, 50}, {0, 125}, nullptr},
    {"Images/bt_blue", nullptr, {}, {0, 60}, "Leaderboard"},
    {nullptr,
     "Are you enjoying 'Plum Parade'? Please rate and review 'Plum Parade'!",
     {500, 70},
     {0, -50},
     nullptr},
    {"Images/star", nullptr, {}, {100, -110}, nullptr},
    {"Images/star", nullptr, {}, {50, -110}, nullptr},
    {"Images/star", nullptr, {}, {0, -110}, nullptr},
    {"Images/star", nullptr, {}, {-50, -110}, nullptr},
    {"Images/star", nullptr, {}, {-100, -110}, nullptr},
    {"Images/bt_green", nullptr, {316, 60}, {0, -170}, "RATE NOW"},
    {nullptr, "Check some exciting games!", {500, 100}, {0, -250}, nullptr},
    {"Images/bt_green", nullptr, {316, 60}, {0, -310}, "More Games"},
    // The settings, across from the close button.
    {"Images/bt_setting", nullptr, {}, {-232, 332}, nullptr},
};

struct InfoView : ::testing::Test {
    InfoView() {
        f.app->services().games.calls().take();
        f.tapSprite("Images/bt_setting");
    }
    Node* backdrop() {
        auto& views = f.game().infoView()->children();
        for (auto it = views.rbegin(); it != views.rend(); ++it)
            if ((*it)->alive()) return it->get();
        return nullptr;
    }
    Node& panel() { return *backdrop()->children()[1]; }
    // Closes the games service's screen that a button opened over the info view.
    void closeServiceScreen() {
        Node* close = f.findSprite(*f.stage().root().find("GamesService"), "Images/bt_close");
        ASSERT_NE(close, nullptr);
        f.tap(*close);
        f.run(0.05);
    }
    Node& element(std::size_t i) { return *panel().children()[i]; }
    test::GameFixture f;
};

TEST_F(InfoView, BuildsEveryElementOfThePanelInOrder) {
    ASSERT_NE(backdrop(), nullptr);
    EXPECT_EQ(backdrop()->size, (Vec2{f.game().W_WIDTH, f.game().W_HEIGHT}));
    EXPECT_EQ(panel().get<Image>()->sprite, "Images/popup_empty");
    EXPECT_EQ(panel().size, (Vec2{540, 740}));
    ASSERT_EQ(panel().children().size(), std::size(kPanel));
    const Assets& assets = f.stage().assets();
    for (std::size_t i = 0; i < std::size(kPanel); ++i) {
        const Element& e = kPanel[i];
        Node& n = element(i);
        SCOPED_TRACE(testing::Message() << "element " << i);
        EXPECT_EQ(n.position, e.pos);
        if (e.sprite) {
            ASSERT_NE(n.get<Image>(), nullptr);
            EXPECT_EQ(n.get<Image>()->sprite, e.sprite);
            const bool native = e.size.x == 0;
            EXPECT_EQ(n.size, native ? assets.nativeSize(e.sprite) : e.size);
            EXPECT_EQ(n.get<Image>()->kind, native ? Image::Kind::Simple : Image::Kind::Sliced);
        } else {
            const Label* text = n.get<Label>();
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->text, e.text);
            EXPECT_EQ(text->fontSize, 30);
            EXPECT_EQ(text->color, Color::rgb255(100, 90, 90));
            EXPECT_EQ(text->anchor, TextAnchor::MiddleCenter);
            EXPECT_EQ(n.size, e.size);
        }
        if (e.caption) {
            ASSERT_EQ(n.children().size(), 1u);
            const Label* caption = n.children()[0]->get<Label>();
            EXPECT_EQ(caption->text, e.caption);
            EXPECT_EQ(caption->fontSize, 35);
            EXPECT_EQ(caption->color, Color::rgb255(255, 255, 255));
            ASSERT_TRUE(caption->outline.has_value());
            EXPECT_EQ(caption->outline->color, Color::rgb255(0, 0, 0));
            EXPECT_EQ(n.children()[0]->size, (Vec2{400, 100}));
        }
    }
}

TEST_F(InfoView, ButtonsReachTheGamesServiceAndTheStorePage) {
    Game& g = f.game();
    f.tap(element(2));
    closeServiceScreen();
    f.tap(element(4));
    closeServiceScreen();
    f.tap(element(11));
    EXPECT_TRUE(f.app->log().contains("OnAchievement"));
    EXPECT_TRUE(f.app->log().contains("OnLeaderBoard"));
    const json games = f.app->services().games.calls().take();
    ASSERT_FALSE(games.empty());
    EXPECT_EQ(games[2]["call"], "show_achievements");
    EXPECT_EQ(games.back(),
              json::parse(R"({"call": "show_leaderboard", "leaderboard": "lb_total"})"));
    EXPECT_EQ(f.app->services().system.calls().take(), json::parse(R"([{"call": "open_url",
                               "url": "market://details?id=com.fernbright.plumparade"}])"));
    EXPECT_FALSE(g.isReview);  // the rate button opens the page without remembering a review
    // "More Games" asks for the promotion banner (OnCompany sounds); the view stays open.
    f.audio->clear();
    EXPECT_EQ(f.tap(element(13)), &element(13));
    EXPECT_EQ(f.audio->countOneShots("Sounds/button"), 1);
    EXPECT_NE(backdrop(), nullptr);
}

TEST_F(InfoView, CloseSoundsOnceAndRemovesTheWholeView) {
    f.audio->clear();
    Node& close = element(0);
    f.tap(close);
    f.tap(close);  // a second press in the same frame finds the view already closing
    EXPECT_EQ(f.audio->countOneShots("Sounds/button"), 1);
    f.run(0.1);
    EXPECT_EQ(backdrop(), nullptr);
    f.tapSprite("Images/bt_setting");  // opens a fresh one
    ASSERT_NE(backdrop(), nullptr);
    EXPECT_EQ(panel().children().size(), std::size(kPanel));
}

struct AdvertCase {
    const char* what;
    bool interstitialLoaded;
    bool videoReady;
    bool watchedARewardedVideo;  // this visit: the info view shows its advert regardless
    bool interstitialShown;
    bool videoShown;
};

struct InfoClose : ::testing::TestWithParam<AdvertCase> {};

INSTANTIATE_TEST_SUITE_P(
    Adverts, InfoClose,
    ::testing::Values(AdvertCase{"neither", false, false, false, false, false},
                      AdvertCase{"loaded_interstitial", true, true, false, true, false},
                      AdvertCase{"video_placement_ready", false, true, false, false, true},
                      AdvertCase{"after_a_rewarded_video", false, true, true, false, true}),
    test::caseName<AdvertCase>);

// The panel goes at once; a loaded interstitial keeps the dim "Loading..." backdrop until
// it closes, otherwise the whole view goes with the close.
TEST_P(InfoClose, ShowsTheClosingAdvertThenRemovesTheView) {
    const AdvertCase& c = GetParam();
    test::RewardsFixture f;
    Game& g = f.game();
    f.run(1.0);
    if (c.interstitialLoaded) f.loadInterstitial();
    if (c.videoReady) f.setRewarded({{"ready", {{"video", true}}}});
    g.isWatchAd = c.watchedARewardedVideo;
    f.tapSprite("Images/bt_setting");
    Node* dim = g.infoView()->children().back().get();
    Node* panel = dim->children()[1].get();
    f.tap(*f.findSprite(*panel, "Images/bt_close"));

    StandInRewarded& rewarded = f.app->services().rewarded;
    EXPECT_EQ(f.app->services().ads.interstitialShown(), c.interstitialShown);
    EXPECT_EQ(rewarded.playing() == std::optional<std::string>("video"), c.videoShown);
    EXPECT_FALSE(panel->alive());
    EXPECT_EQ(dim->alive(), c.interstitialShown);
    if (c.interstitialShown) {
        EXPECT_EQ(dim->children()[0]->get<Label>()->text, "Loading...");
        f.setAds({{"close_interstitial", true}});
        f.run(0.1);
    }
    f.run(0.1);
    bool anyLeft = false;
    for (const auto& child : g.infoView()->children()) anyLeft = anyLeft || child->alive();
    EXPECT_FALSE(anyLeft);
}

struct RollCase {
    const char* what;
    int spinCount;
    bool reviewed;
    bool offered;  // whether a roll of 0..4 offers the prompt
};

struct ReviewRoll : ::testing::TestWithParam<RollCase> {};

INSTANTIATE_TEST_SUITE_P(Closes, ReviewRoll,
                         ::testing::Values(RollCase{"spin_count_50", 50, false, false},
                                           RollCase{"spin_count_51", 51, false, true},
                                           RollCase{"reviewed", 500, true, false}),
                         test::caseName<RollCase>);

// Each close draws one roll; the prompt shows exactly when the roll is 0..4 and the player
// qualifies. The next roll is read from a copy of the generator.
TEST_P(ReviewRoll, OffersThePromptOnFiveRollsInAHundred) {
    const RollCase& c = GetParam();
    test::GameFixture f;
    f.app->store().SetInt("SpinCount", c.spinCount);
    f.app->store().SetString("isReview1.3.3", c.reviewed ? "True" : "False");
    f.app->quit();
    f.start();
    Game& g = f.game();
    ASSERT_EQ(g.isReview, c.reviewed);
    ASSERT_EQ(g.spin_count, c.spinCount);
    int low = 0, offers = 0;
    for (int close = 0; close < 400 && low < 3; ++close) {
        f.tapSprite("Images/bt_setting");
        Random copy = f.stage().random();
        const bool lowRoll = copy.range(0, 100) <= 4;
        low += lowRoll;
        f.tapSprite("Images/bt_close");
        f.run(0.05);
        const bool shown = f.findSprite(*g.gameView(), "Images/bt_gray") != nullptr;
        EXPECT_EQ(shown, lowRoll && c.offered) << "close " << close;
        offers += shown;
        f.declineReviewPrompt();
        f.run(0.05);
    }
    EXPECT_EQ(low, 3) << "too few low rolls to see the rule";
    EXPECT_EQ(offers, c.offered ? 3 : 0);
}

}  // namespace
}  // namespace plum
