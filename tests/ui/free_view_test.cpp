// The free-credits screen: what it is built of, opening it, the rewarded video from its
// video row, and the close paths with and without an advert to show.
#include <gtest/gtest.h>

#include "runtime/log.h"
#include "support/case_name.h"
#include "support/rewards_fixture.h"

namespace plum {
namespace {

using json = nlohmann::json;

const Color kGrey = Color::rgb255(100, 90, 90);
const Color kWhite = Color::rgb255(255, 255, 255);

// Searches depth first and returns the first label whose text matches exactly. A child is tested
// before its own descendants, and the node passed in is never tested itself. Returns null when
// nothing matches.
Label* findLabel(Node& node, const std::string& text) {
    for (const auto& child : node.children()) {
        if (const auto* label = child->get<Label>(); label && label->text == text)
            return child->get<Label>();
        if (Label* found = findLabel(*child, text)) return found;
    }
    return nullptr;
}

// One expected label. In `parent`, "credit box" is a marker rather than a node name: the test
// recognises that parent by its sprite, while other non-empty values are compared with the
// parent's name.
struct LabelCase {
    const char* text;
    const char* font;
    int size;
    Color color;
    Vec2 box;
    Vec2 pos;
    const char* parent;  // name of the parent node; empty for the panel
};

TEST(FreeView, BuildsItsRowsHiddenUnderThePopupPanel) {
    test::RewardsFixture f;
    Game& g = f.game();
    EXPECT_FALSE(g.freeView()->active);
    EXPECT_FALSE(g.isFreeView);
    Node* panel = f.panel();
    EXPECT_EQ(panel->get<Image>()->sprite, "Images/popup_freecredits");
    EXPECT_EQ(panel->size, (Vec2{540, 850}));

    struct Row {
        const char* name;
        Button* button;
        Vec2 pos;
    };
    for (const Row& row : {Row{"HourlyObject", g.hourlyButton(), {0, 60}},
                           Row{"DailyObject", g.dailyButton(), {0, -120}},
                           Row{"RewardAds", g.videoButton(), {0, -320}}}) {
        Node& node = row.button->node();
        EXPECT_EQ(node.name(), row.name);
        EXPECT_EQ(node.parent(), panel) << row.name;
        EXPECT_EQ(node.position, row.pos) << row.name;
        EXPECT_EQ(node.get<Image>()->sprite, "Images/bt_blue") << row.name;
        // The button's target must be the image on its own node, not one on another row.
        EXPECT_EQ(row.button->target, node.get<Image>()) << row.name;
    }
    EXPECT_EQ(g.videoButton()->node().size, (Vec2{316, 60}));
    EXPECT_EQ(g.videoButton()->node().get<Image>()->kind, Image::Kind::Sliced);

    const char* common = Game::COMMON_FONT;
    for (const LabelCase& c : {
             LabelCase{"CURRENT CREDITS", common, 25, kGrey, {300, 100}, {0, 42}, "credit box"},
             LabelCase{"Collect free 50 CREDITS every 4 hours!",
                       common,
                       30,
                       kGrey,
                       {500, 100},
                       {0, 140},
                       ""},
             LabelCase{"Get 50 Credits", common, 35, kWhite, {400, 100}, {0, 0}, "HourlyObject"},
             LabelCase{"Collect free 250 CREDITS every day!",
                       common,
                       30,
                       kGrey,
                       {500, 100},
                       {0, -40},
                       ""},
             LabelCase{"Get 250 Credits", common, 35, kWhite, {400, 100}, {0, 0}, "DailyObject"},
             LabelCase{"Watch a Video ad\nand get free 30 CREDITS!",
                       common,
                       30,
                       kGrey,
                       {400, 100},
                       {0, -230},
                       ""},
             // Within its 316-unit button, drawn smaller where it is too wide for it.
             LabelCase{"WATCH AD & GET 30", common, 33, kWhite, {296, 60}, {0, 0}, "RewardAds"},
             LabelCase{"01:00:00", Game::NUMBER_FONT, 40, kGrey, {400, 100}, {0, 5}, "DailyObject"},
         }) {
        // The search starts at the whole view, so it finds the label wherever it hangs; the parent
        // check below is what pins its place.
        Label* label = findLabel(*g.freeView(), c.text);
        // The label is dereferenced from here on, so a missing one ends the whole test instead of
        // just this case.
        ASSERT_NE(label, nullptr) << c.text;
        EXPECT_EQ(label->font, c.font) << c.text;
        EXPECT_EQ(label->fontSize, c.size) << c.text;
        EXPECT_EQ(label->color, c.color) << c.text;
        EXPECT_EQ(label->node().size, c.box) << c.text;
        EXPECT_EQ(label->node().position, c.pos) << c.text;
        Node* parent = label->node().parent();
        if (std::string(c.parent) == "credit box")
            EXPECT_EQ(parent->get<Image>()->sprite, "Images/number_bg");
        else if (*c.parent)
            EXPECT_EQ(parent->name(), c.parent) << c.text;
        else
            EXPECT_EQ(parent, panel) << c.text;
    }
    // The video countdown is a plain label, left-aligned, without best fit.
    EXPECT_FALSE(g.videoTimerText()->bestFit);
    EXPECT_EQ(g.videoTimerText()->anchor, TextAnchor::MiddleLeft);
    EXPECT_EQ(g.videoTimerText()->node().size, (Vec2{260, 100}));
    EXPECT_EQ(g.creditNumber_free()->_current, 300);
}

// Opens the screen in the middle of a spin, when the credit differs from the 300 the number was
// built with, so a number left unrefreshed would fail: 300 - 3 for the bet = 297.
TEST(FreeView, TheFreeCreditsButtonOpensItWithTheCreditsOfNow) {
    test::RewardsFixture f;
    Game& g = f.game();
    f.tapSprite("Images/bt_spin");  // the bet taken, the win not yet paid
    ASSERT_TRUE(g.isSpinning);
    ASSERT_EQ(g.credit, 297);
    // Drops the sounds recorded so far, so the single button sound counted below belongs to the
    // free-credits tap.
    f.audio->clear();
    f.tapSprite("Images/bt_free");
    EXPECT_TRUE(g.isFreeView);
    EXPECT_TRUE(g.freeView()->active);
    EXPECT_EQ(g.creditNumber_free()->_current, 297);
    EXPECT_EQ(f.audio->countOneShots("Sounds/button"), 1);
    EXPECT_TRUE(f.app->log().contains("OnFreeCredits"));
}

struct VideoCase {
    const char* what;
    const char* result;
    int paid;
    bool warned;
};

struct RewardedVideo : ::testing::TestWithParam<VideoCase> {};

INSTANTIATE_TEST_SUITE_P(Results, RewardedVideo,
                         ::testing::Values(VideoCase{"finished", "finished", 30, false},
                                           VideoCase{"skipped", "skipped", 0, false},
                                           VideoCase{"failed", "failed", 0, true}),
                         test::caseName<VideoCase>);

TEST_P(RewardedVideo, PaysOnlyAVideoWatchedToTheEnd) {
    const VideoCase& c = GetParam();
    test::RewardsFixture f;
    Game& g = f.game();
    f.run(1.0);
    ASSERT_TRUE(g.isVideoReady);
    f.setRewarded({{"ready", {{"rewardedVideo", true}}}});
    g.OnFreeCredits();
    // Taking the calls empties the record, so the list compared after the tap holds just what the
    // tap caused.
    f.callsOf(f.app->services().rewarded);
    f.tapNamed("RewardAds");
    EXPECT_TRUE(g.isWatchAd);
    EXPECT_EQ(f.callsOf(f.app->services().rewarded),
              (std::vector<std::string>{"is_ready", "show"}));

    f.setRewarded({{"finish", c.result}});
    f.run(0.1);
    EXPECT_EQ(g.credit, 300 + c.paid);
    // The default equals the starting credit, so an unpaid case passes whether or not the key was
    // ever written; a paid one needs 330 in the store.
    EXPECT_EQ(f.app->store().GetInt("Credit", 300), 300 + c.paid);
    // A payment uses up the reward. A skipped or failed video leaves it available, so the player
    // can try again.
    EXPECT_EQ(g.isVideoReady, c.paid == 0);
    EXPECT_EQ(f.app->log().contains("The ad did not finish due to an error."), c.warned);
}

TEST(RewardedVideo, AButtonPressWithNoVideoReadyOnlySounds) {
    test::RewardsFixture f;
    Game& g = f.game();
    f.run(1.0);
    g.OnFreeCredits();
    f.audio->clear();
    f.callsOf(f.app->services().rewarded);
    f.tapNamed("RewardAds");
    EXPECT_FALSE(g.isWatchAd);
    EXPECT_EQ(f.audio->countOneShots("Sounds/button"), 1);
    EXPECT_EQ(f.callsOf(f.app->services().rewarded), (std::vector<std::string>{"is_ready"}));
}

// The first three flags set the scene, the last two give the advert expected on closing. A loaded
// interstitial wins over a ready video, and a rewarded video watched during the visit suppresses
// both.
struct CloseCase {
    const char* what;
    bool interstitialLoaded;
    bool videoReady;
    bool watchedThisVisit;
    bool interstitialShown;
    bool videoShown;
};

struct Closing : ::testing::TestWithParam<CloseCase> {};

INSTANTIATE_TEST_SUITE_P(
    Paths, Closing,
    ::testing::Values(CloseCase{"no_advert_at_all", false, false, false, false, false},
                      CloseCase{"loaded_interstitial", true, true, false, true, false},
                      CloseCase{"video_placement_ready", false, true, false, false, true},
                      CloseCase{"after_a_rewarded_video", true, true, true, false, false}),
    test::caseName<CloseCase>);

TEST_P(Closing, ShowsAtMostOneAdvertAndEndsHiddenWithItsPanelBack) {
    const CloseCase& c = GetParam();
    test::RewardsFixture f;
    Game& g = f.game();
    f.run(1.0);
    if (c.interstitialLoaded) f.loadInterstitial();
    // The placement has to be ready before the row is tapped below, or the tap would start no
    // video and the visit would not count as watched.
    if (c.watchedThisVisit) f.setRewarded({{"ready", {{"rewardedVideo", true}}}});
    g.OnFreeCredits();
    if (c.watchedThisVisit) {
        f.tapNamed("RewardAds");
        f.setRewarded({{"finish", "finished"}});
        f.run(0.1);
    }
    if (c.videoReady) f.setRewarded({{"ready", {{"video", true}}}});
    StandInAds& ads = f.app->services().ads;
    StandInRewarded& rewarded = f.app->services().rewarded;
    // Clears the calls made during setup, so a "create_interstitial" found later comes from the
    // closing and not from the first load.
    f.callsOf(ads);
    f.callsOf(rewarded);

    f.tapSprite("Images/bt_close");
    EXPECT_EQ(ads.interstitialShown(), c.interstitialShown);
    // Comparing optionals keeps this valid when nothing is playing: an empty value is simply
    // unequal to "video".
    EXPECT_EQ(rewarded.playing() == std::optional<std::string>("video"), c.videoShown);
    if (c.interstitialShown) {
        // Only the dim background and "Loading..." are left while the advert plays.
        EXPECT_TRUE(g.freeView()->active);
        EXPECT_FALSE(f.panel()->active);
        EXPECT_TRUE(g.isFreeView);
        f.setAds({{"close_interstitial", true}});
        f.run(0.1);
        EXPECT_TRUE(f.app->log().contains("HandleInterstitialClosed event received"));
        // A fresh interstitial starts loading at once.
        const auto calls = f.callsOf(ads);
        EXPECT_NE(std::find(calls.begin(), calls.end(), "create_interstitial"), calls.end());
    }
    // Without an interstitial no frame has run since the tap, so the view must be hidden within
    // the tap itself, even while a closing video is still playing. With one, this holds only after
    // the advert has closed.
    EXPECT_FALSE(g.freeView()->active);
    // The panel is active again under the hidden view; left inactive, the next opening would show
    // the background without its rows.
    EXPECT_TRUE(f.panel()->active);
    EXPECT_FALSE(g.isFreeView);
    // The watched mark lasts for one visit, so it does not suppress the advert of the next one.
    EXPECT_FALSE(g.isWatchAd);
}

struct CloseVideoCase {
    const char* what;
    bool rewardAvailable;
    int paid;
};

struct ClosingVideo : ::testing::TestWithParam<CloseVideoCase> {};

INSTANTIATE_TEST_SUITE_P(Reward, ClosingVideo,
                         ::testing::Values(CloseVideoCase{"while_available", true, 30},
                                           CloseVideoCase{"while_waiting", false, 0}),
                         test::caseName<CloseVideoCase>);

// The closing video uses the "video" placement, not "rewardedVideo", yet finishing it pays the
// same 30 credits if the reward is still available.
TEST_P(ClosingVideo, AVideoPlacementWatchedToTheEndPaysOnlyWhileTheRewardIsAvailable) {
    const CloseVideoCase& c = GetParam();
    test::RewardsFixture f;
    Game& g = f.game();
    f.run(1.0);
    if (!c.rewardAvailable) g.GetVideoReward();
    // Read after the reward has been used up, so whatever that call paid stays out of the
    // difference.
    const int before = g.credit;
    g.OnFreeCredits();
    f.setRewarded({{"ready", {{"video", true}}}});
    f.tapSprite("Images/bt_close");
    // The finish below needs a video in progress; without this check the unpaid case could pass
    // with no video shown.
    ASSERT_EQ(f.app->services().rewarded.playing(), std::optional<std::string>("video"));
    f.setRewarded({{"finish", "finished"}});
    f.run(0.1);
    EXPECT_EQ(g.credit, before + c.paid);
}

TEST(Closing, EscapeClosesTheOpenScreen) {
    test::RewardsFixture f;
    Game& g = f.game();
    g.OnFreeCredits();
    ASSERT_TRUE(g.stage()->modals().closeTopmost());
    EXPECT_FALSE(g.isFreeView);
    // A second close finds nothing, which shows that the screen left the modal stack when it
    // closed.
    EXPECT_FALSE(g.stage()->modals().closeTopmost());
}

// A player without credits presses SPIN, collects on the screen that opens, and plays on.
TEST(FreeView, APlayerOutOfCreditsCollectsAndSpinsAgain) {
    test::RewardsFixture f;
    // The values go into the store before a restart because the game must load them as it starts;
    // `g` is bound after the restart so that it refers to the new game.
    f.app->store().SetString("Credit", "0");
    f.app->store().SetString("hourly", "6/1/2026 11:00:00 AM");
    f.app->quit();
    f.start();
    Game& g = f.game();
    f.tapSprite("Images/bt_spin");
    ASSERT_TRUE(g.isFreeView);
    // With 0 credits the press opens the screen in place of a spin, and no bet is taken.
    EXPECT_FALSE(g.isSpinning);
    f.tapNamed("HourlyObject");
    EXPECT_EQ(g.credit, 50);
    f.tapSprite("Images/bt_close");
    ASSERT_FALSE(g.isFreeView);
    f.tapSprite("Images/bt_spin");
    EXPECT_TRUE(g.isSpinning);
    // The whole path in numbers: 0 + 50 collected - 3 bet = 47.
    EXPECT_EQ(g.credit, 47);
}

}  // namespace
}  // namespace plum
