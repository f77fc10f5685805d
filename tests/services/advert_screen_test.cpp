// The stand-in adverts as a player meets them: drawn above the game, closed or skipped by a
// click, taking every press while up; with autoplay, loads and videos finish by themselves.
#include "platform/advert_screen.h"

#include <gtest/gtest.h>

#include "platform/ads/stand_in_ads.h"
#include "platform/rewarded/stand_in_rewarded.h"
#include "runtime/ui.h"
#include "support/test_stage.h"

namespace plum {
namespace {

// Keeps the rewarded-video callbacks as strings in the order they arrive, so a test can read the
// latest outcome with told.back(). An error adds no entry.
struct Listener : RewardedListener {
    std::vector<std::string> told;
    void OnVideoAdReady(const std::string& p) override { told.push_back("ready " + p); }
    void OnVideoAdFinished(const std::string&, ShowResult r) override {
        told.push_back(r == ShowResult::Finished  ? "finished"
                       : r == ShowResult::Skipped ? "skipped"
                                                  : "failed");
    }
    void OnVideoAdError(const std::string&) override {}
    void OnVideoAdStarted(const std::string& p) override { told.push_back("started " + p); }
};

// The parameter is the autoplay flag handed to AdvertScreen. Members are built in declaration
// order, so the stage comes first: the nodes and the service pump that the others take belong to
// it. They are destroyed in reverse, so the stage outlives everything that refers to it.
struct Screens : ::testing::TestWithParam<bool> {
    test::TestStage t;
    Node& game = t.stage->root().addChild("Game");
    Node& layer = t.stage->root().addChild("Adverts");
    AdvertScreen screen{layer, {640, 1136}, 100, GetParam()};
    StandInAds ads{t.stage->servicePump()};
    StandInRewarded rewarded{t.stage->servicePump()};
    Listener listener;
    int closed = 0;

    // The game gets an Image and a Button so that a press the adverts let through comes back from
    // tap as &game. That makes a null result in the interstitial test mean that the press was
    // taken.
    void SetUp() override {
        game.size = {640, 1136};
        game.add<Image>();  // the game under the adverts takes presses too
        game.add<Button>();
        ads.attachScreen(&screen);
        rewarded.attachScreen(&screen);
        rewarded.registerListener(&listener);
        t.stage->startPending();
    }
    bool autoplay() const { return GetParam(); }
    // Presses and releases at one point and returns what the release reports: the node that was
    // clicked, or null when the click reached none.
    Node* tap(Vec2 p) {
        t.stage->pointer().press(p);
        return t.stage->pointer().release(p);
    }
    // A node that is not under the layer and a click that hits nothing both give null, so a caller
    // that needs the click must assert on the result.
    Node* tapNamed(const std::string& name) {
        Node* node = layer.find(name);
        return node ? tap(node->worldCenter()) : nullptr;
    }
};

INSTANTIATE_TEST_SUITE_P(Modes, Screens, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "autoplay" : "told"; });

TEST_P(Screens, TheBannerShowsInTheReserveOnceLoaded) {
    ads.createBanner("unit", BannerSize::FullWidth, BannerPosition::Bottom, {});
    ads.loadBanner({});
    // One second is too short for a load in either mode. After two, the autoplay banner is up,
    // while the other mode still shows nothing until set tells it the load is done.
    t.run(1.0);
    EXPECT_EQ(layer.find("AdvertBanner"), nullptr);
    t.run(1.0);
    if (!autoplay()) {
        EXPECT_EQ(layer.find("AdvertBanner"), nullptr);
        EXPECT_FALSE(ads.set({{"banner", "loaded"}}));
    }
    Node* banner = layer.find("AdvertBanner");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->size, (Vec2{640, 100}));
    // Positions count from the frame's centre: the bottom edge is at -1136 / 2 = -568, and the
    // centre of a strip 100 high lies 50 above it, at -518.
    EXPECT_EQ(banner->position, (Vec2{0, -518}));
}

TEST_P(Screens, AnInterstitialTakesEveryPressUntilItsCloseIsClicked) {
    AdEvents events;
    events.closed = [this] { ++closed; };
    ads.createInterstitial("unit", std::move(events));
    ads.loadInterstitial({});
    t.run(2.0);
    if (!autoplay()) {
        EXPECT_FALSE(ads.set({{"interstitial", "loaded"}}));
    }
    t.run(0.1);
    ASSERT_TRUE(ads.isInterstitialLoaded());
    ads.showInterstitial();
    // The point lies well inside the game, whose lower edge is at -568. The same tap at the end of
    // the test does reach the game, so null here is the interstitial's doing.
    EXPECT_EQ(tap({0, -400}), nullptr);  // the game does not see the press
    EXPECT_EQ(closed, 0);
    ASSERT_NE(tapNamed("AdvertCorner"), nullptr);
    // The close callback is checked only after more frames have run, not directly after the click.
    t.run(0.1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ads.interstitialShown());
    EXPECT_EQ(layer.find("AdvertInterstitial"), nullptr);
    EXPECT_EQ(tap({0, -400}), &game);
}

TEST_P(Screens, AVideoCountsDownAndFinishesOrIsSkipped) {
    rewarded.initialize("id", true);
    t.run(2.0);
    if (!autoplay()) {
        EXPECT_FALSE(rewarded.set({{"ready", {{"rewardedVideo", true}}}}));
    }
    ASSERT_TRUE(rewarded.isReady("rewardedVideo"));
    rewarded.show("rewardedVideo");
    // Half a second past the video's length, an autoplay video has ended by itself. The other one
    // is still up, so autoplay must load and show a second video before both modes can click SKIP.
    t.run(AdvertScreen::kVideoSeconds + 0.5);
    if (autoplay()) {
        EXPECT_EQ(listener.told.back(), "finished");
        EXPECT_EQ(layer.find("AdvertVideo"), nullptr);
        t.run(2.0);  // ready again for the next one
        ASSERT_TRUE(rewarded.isReady("rewardedVideo"));
        rewarded.show("rewardedVideo");
    } else {
        EXPECT_NE(layer.find("AdvertVideo"), nullptr);  // waits to be told
    }
    t.run(0.1);
    ASSERT_NE(tapNamed("AdvertSKIP"), nullptr);
    t.run(0.1);
    EXPECT_EQ(listener.told.back(), "skipped");
    EXPECT_EQ(layer.find("AdvertVideo"), nullptr);
    EXPECT_FALSE(rewarded.playing());
}

}  // namespace
}  // namespace plum

namespace plum {
namespace {

// Every text a player reads on the banner, the interstitial and the video.
std::vector<std::string> textsUnder(const Node& node) {
    // Walks the tree depth first, a node's own label before its children's, without asking whether
    // a node is active.
    std::vector<std::string> texts;
    if (const auto* label = node.get<Label>()) texts.push_back(label->text);
    for (const auto& child : node.children()) {
        const std::vector<std::string> more = textsUnder(*child);
        texts.insert(texts.end(), more.begin(), more.end());
    }
    return texts;
}

// The stand-ins speak as an advert's placeholder to the player, not as a developer's note.
TEST(AdvertWording, EachPageSaysItHoldsAnAdvertAndNothingOfHowItIsMade) {
    test::TestStage t;
    Node& layer = t.stage->root().addChild("Adverts");
    // Without autoplay the pages stay up until told otherwise, so all three can be read after a
    // single frame.
    AdvertScreen screen{layer, {640, 1136}, 100, false};
    screen.showBanner();
    screen.showInterstitial([] {});
    screen.showVideo(5, [] {}, [] {});
    t.stage->runTargetFrame();
    for (const char* page : {"AdvertBanner", "AdvertInterstitial", "AdvertVideo"}) {
        const Node* node = layer.find(page);
        ASSERT_NE(node, nullptr) << page;
        std::string all;
        // The separator keeps the end of one label and the start of the next from joining into a
        // word that neither contains.
        for (const std::string& text : textsUnder(*node)) all += text + " | ";
        std::string lower = all;
        // tolower is undefined for negative values, which a plain char can have for bytes above
        // 127, hence the cast to unsigned char.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_NE(lower.find("advert"), std::string::npos) << page << ": " << all;
        // The search is for substrings, so a harmless word that contains one of these, such as
        // "latest", fails as well.
        for (const char* word : {"test", "stand-in", "desktop", "developer", "debug"})
            EXPECT_EQ(lower.find(word), std::string::npos) << page << " says \"" << word
                                                           << "\": " << all;
    }
}

}  // namespace
}  // namespace plum
