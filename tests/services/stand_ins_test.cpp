// The headless stand-ins: what they record, the "set" keys they take, and that their later
// answers arrive only through the service pump.
#include <gtest/gtest.h>

#include "platform/ads/stand_in_ads.h"
#include "platform/games/stand_in_games.h"
#include "platform/notify/stand_in_notifications.h"
#include "platform/rewarded/stand_in_rewarded.h"
#include "runtime/service_pump.h"
#include "support/case_name.h"

namespace plum {
namespace {

using json = nlohmann::json;

// Declared in this order because ads is built from pump, and members are initialised in the order
// they stand. The recorder callbacks hold a pointer to this fixture, so an event may only arrive
// while the fixture lives.
struct AdsTest : ::testing::Test {
    ServicePump pump;
    StandInAds ads{pump};
    std::vector<std::string> events;

    // The callbacks are filled by position: loaded, failed, opened, closed, left. Each copies who,
    // so one events list can tell several ads apart; a failure with "No fill" on
    // recorder("banner") becomes "banner failed: No fill".
    AdEvents recorder(const std::string& who) {
        return {[this, who] { events.push_back(who + " loaded"); },
                [this, who](const std::string& m) { events.push_back(who + " failed: " + m); },
                [this, who] { events.push_back(who + " opened"); },
                [this, who] { events.push_back(who + " closed"); },
                [this, who] { events.push_back(who + " left"); }};
    }
};

TEST_F(AdsTest, InitialisingCompletesOnTheNextPump) {
    bool done = false;
    ads.initialize([&] { done = true; });
    // Still false here, so the completion is queued and not called from inside initialize.
    EXPECT_FALSE(done);
    pump.pump();
    EXPECT_TRUE(done);
}

TEST_F(AdsTest, LoadsWaitUntilToldAndTheirEventsArriveFromThePump) {
    // A set that is refused answers with the reason as text, and one that is taken answers
    // nullopt. With no load started there is nothing for an outcome to finish.
    EXPECT_EQ(ads.set({{"banner", "loaded"}}), "no banner load is pending");
    ads.createBanner("unit-b", BannerSize::FullWidth, BannerPosition::Bottom, recorder("banner"));
    ads.loadBanner({});
    ads.createInterstitial("unit-i", recorder("interstitial"));
    ads.loadInterstitial({});
    EXPECT_FALSE(ads.isInterstitialLoaded());
    // The message travels with the failed outcome and becomes the argument of the failed callback.
    EXPECT_EQ(ads.set({{"banner", "failed"}, {"message", "No fill"}}), std::nullopt);
    EXPECT_EQ(ads.set({{"interstitial", "loaded"}}), std::nullopt);
    // Both outcomes have been taken, yet no callback has run. One pump then delivers the two in
    // the order they were set.
    EXPECT_TRUE(events.empty());
    pump.pump();
    EXPECT_EQ(events, (std::vector<std::string>{"banner failed: No fill", "interstitial loaded"}));
    EXPECT_TRUE(ads.isInterstitialLoaded());
    // Only what is asked of the ad service is recorded: the set calls and the isInterstitialLoaded
    // queries leave no entry.
    EXPECT_EQ(ads.calls().take(), json::parse(R"([
        {"call": "create_banner", "unit": "unit-b", "size": "full_width", "position": "bottom"},
        {"call": "load_banner"}, {"call": "create_interstitial", "unit": "unit-i"},
        {"call": "load_interstitial"}])"));
}

// Follows one interstitial through load, show and close. Closing is refused before it is shown and
// again after it was closed, and the close also uses up the loaded ad, so another show would need
// a new load.
TEST_F(AdsTest, AShownInterstitialStaysUntilClosedAndThenIsNoLongerLoaded) {
    EXPECT_EQ(ads.set({{"close_interstitial", true}}), "no interstitial is on screen");
    ads.createInterstitial("unit-i", recorder("i"));
    ads.loadInterstitial({});
    ASSERT_EQ(ads.set({{"interstitial", "loaded"}}), std::nullopt);
    pump.pump();
    ads.showInterstitial();
    // On screen as soon as showInterstitial returns, before the pump runs again.
    EXPECT_TRUE(ads.interstitialShown());
    ASSERT_EQ(ads.set({{"close_interstitial", true}}), std::nullopt);
    pump.pump();
    EXPECT_EQ(events, (std::vector<std::string>{"i loaded", "i opened", "i closed"}));
    EXPECT_FALSE(ads.isInterstitialLoaded());
    EXPECT_NE(ads.set({{"close_interstitial", true}}), std::nullopt);
}

TEST_F(AdsTest, ADestroyedInterstitialCannotBeFinished) {
    ads.createInterstitial("unit-i", recorder("i"));
    ads.loadInterstitial({});
    ads.destroyInterstitial();
    // Destroying the interstitial also ends its pending load, so there is no longer a load to
    // finish.
    EXPECT_EQ(ads.set({{"interstitial", "loaded"}}), "no interstitial load is pending");
    // An answer still on its way when the interstitial is replaced is dropped.
    ads.createInterstitial("unit-i", recorder("old"));
    ads.loadInterstitial({});
    // Taken, because the load is pending, but the failed event now waits in the pump.
    ASSERT_EQ(ads.set({{"interstitial", "failed"}}), std::nullopt);
    ads.createInterstitial("unit-i", recorder("new"));
    pump.pump();
    // Neither name may appear: the old recorder must not hear of an ad that was replaced, and the
    // new one must not receive an answer meant for its predecessor.
    EXPECT_TRUE(events.empty());
}

struct BadSet {
    std::string what;
    json set;
};

class AdsBadSet : public AdsTest, public ::testing::WithParamInterface<BadSet> {};

// A banner load is pending first, so that the cases naming the banner are refused for their own
// content, such as the outcome "maybe" or the number 3 as message, and not for want of a load.
TEST_P(AdsBadSet, IsRefused) {
    ads.createBanner("u", BannerSize::FullWidth, BannerPosition::Bottom, {});
    ads.loadBanner({});
    EXPECT_NE(ads.set(GetParam().set), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    StandIn, AdsBadSet,
    ::testing::Values(BadSet{"NotAnObject", json::array()}, BadSet{"Empty", json::object()},
                      BadSet{"UnknownKey", {{"rocket", true}}},
                      BadSet{"UnknownOutcome", {{"banner", "maybe"}}},
                      BadSet{"MessageNotText", {{"banner", "failed"}, {"message", 3}}},
                      BadSet{"CloseNotTrue", {{"close_interstitial", false}}}),
    test::caseName<BadSet>);

// Writes down what the rewarded-video service tells its listener.
struct VideoListener : RewardedListener {
    std::vector<std::string> heard;
    void OnVideoAdReady(const std::string& p) override { heard.push_back("ready " + p); }
    // A result that is neither Finished nor Skipped is written as failed.
    void OnVideoAdFinished(const std::string& p, ShowResult r) override {
        heard.push_back("finished " + p + " " +
                        (r == ShowResult::Finished  ? "finished"
                         : r == ShowResult::Skipped ? "skipped"
                                                    : "failed"));
    }
    void OnVideoAdError(const std::string& m) override { heard.push_back("error " + m); }
    void OnVideoAdStarted(const std::string& p) override { heard.push_back("started " + p); }
};

TEST(RewardedStandIn, PlacementsAreReadyUntilShownAndAVideoEndsWhenTold) {
    ServicePump pump;
    StandInRewarded rewarded(pump);
    VideoListener listener;
    rewarded.registerListener(&listener);
    rewarded.initialize("game-1", true);
    // No placement is ready after initialize; a test has to make each one ready by name.
    EXPECT_FALSE(rewarded.isReady("video"));
    EXPECT_EQ(rewarded.set({{"finish", "finished"}}), "no video is playing");
    ASSERT_EQ(rewarded.set({{"ready", {{"video", true}}}}), std::nullopt);
    EXPECT_TRUE(rewarded.isReady("video"));
    // Readiness belongs to one placement: making "video" ready leaves "rewardedVideo" as it was.
    EXPECT_FALSE(rewarded.isReady("rewardedVideo"));
    rewarded.show("video");
    // Showing uses up the readiness at once, without waiting for the pump.
    EXPECT_FALSE(rewarded.isReady("video"));
    ASSERT_EQ(rewarded.set({{"finish", "skipped"}}), std::nullopt);
    // Even the ready event, set before the video was shown, is still waiting. The single pump
    // below delivers all three in the order they came about.
    EXPECT_TRUE(listener.heard.empty());
    pump.pump();
    EXPECT_EQ(listener.heard,
              (std::vector<std::string>{"ready video", "started video", "finished video skipped"}));
    // Each isReady query is recorded, whether it answered yes or no, so game code that asks more
    // often than expected changes this list.
    EXPECT_EQ(rewarded.calls().take(), json::parse(R"([{"call": "register_listener"},
        {"call": "initialize", "game_id": "game-1", "test_mode": true},
        {"call": "is_ready", "placement": "video"}, {"call": "is_ready", "placement": "video"},
        {"call": "is_ready", "placement": "rewardedVideo"}, {"call": "show", "placement": "video"},
        {"call": "is_ready", "placement": "video"}])"));
    // Refused are a placement the service does not know, a number where true or false belongs, and
    // an unknown outcome.
    EXPECT_NE(rewarded.set({{"ready", {{"banner", true}}}}), std::nullopt);
    EXPECT_NE(rewarded.set({{"ready", {{"video", 1}}}}), std::nullopt);
    EXPECT_NE(rewarded.set({{"finish", "done"}}), std::nullopt);
}

TEST(RewardedStandIn, ShowingAPlacementThatIsNotReadyFails) {
    ServicePump pump;
    StandInRewarded rewarded(pump);
    VideoListener listener;
    rewarded.registerListener(&listener);
    // Nothing was made ready, so no started event comes: the listener hears only a finish with the
    // result failed, through the pump like the others, and no video counts as playing.
    rewarded.show("rewardedVideo");
    pump.pump();
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"finished rewardedVideo failed"}));
    EXPECT_FALSE(rewarded.playing());
}

TEST(GamesStandIn, AnswersAsSetThroughThePump) {
    ServicePump pump;
    StandInGames games(pump);
    std::vector<bool> outcomes;
    auto note = [&](bool ok) { outcomes.push_back(ok); };
    // Answered with false although signed_in is true by the time the pump runs: the answer is
    // settled when the call is made, and only its delivery waits.
    games.signIn(SignInMode::NoPrompt, note);
    EXPECT_FALSE(games.isSignedIn());
    games.postScore(1280, "lb", note);
    ASSERT_EQ(games.set({{"signed_in", true}, {"post_score_succeeds", false}}), std::nullopt);
    games.postScore(1300, "lb", note);
    // The new state can be read directly after set, while the three outcomes are still queued.
    EXPECT_TRUE(games.isSignedIn());
    EXPECT_TRUE(outcomes.empty());
    pump.pump();
    EXPECT_EQ(outcomes, (std::vector<bool>{false, false, false}));  // signed out, then failing
    EXPECT_EQ(games.calls().take()[0], json::parse(R"({"call": "sign_in", "mode": "no_prompt"})"));
    EXPECT_NE(games.set({{"signed_in", "yes"}}), std::nullopt);
    EXPECT_NE(games.set({{"rank", 1}}), std::nullopt);
}

TEST(NotificationsStandIn, KeepsEntriesAndAnswersAToldStatusOnce) {
    StandInNotifications n;
    const Notification reminder{"Plum Parade", "Come back",           "icon_0",
                                "icon_1",      "2026-06-01T18:00:00", "default_channel"};
    n.send(3, reminder);
    n.send(4, reminder);
    n.cancel(4);
    Notification later = reminder;
    later.fire = "2026-06-02T18:00:00";
    n.update(3, later);
    // Still recorded as a call, although it adds no entry.
    n.update(9, later);  // not scheduled: nothing to update
    EXPECT_EQ(n.report()["scheduled"],
              json::array({{{"id", 3}, {"status", 1}, {"notification", notificationJson(later)}}}));
    // A told status overrides the real one for a single query. Id 3 therefore answers Unavailable
    // once and then Scheduled, from its own entry; the cancelled id 4 answers Unknown.
    ASSERT_EQ(n.set({{"status", {{"3", -1}}}}), std::nullopt);
    EXPECT_EQ(n.status(3), NotificationStatus::Unavailable);
    EXPECT_EQ(n.status(3), NotificationStatus::Scheduled);
    EXPECT_EQ(n.status(4), NotificationStatus::Unknown);
    EXPECT_NE(n.set({{"status", {{"x", 1}}}}), std::nullopt);
    EXPECT_NE(n.set({{"status", {{"3", 5}}}}), std::nullopt);
    // Values past the int range are refused, not cut to a status.
    for (const char* value : {"4294967296", "4294967297", "-4294967297", "18446744073709551615",
                              "9223372036854775807", "1.0"}) {
        // Cut to 32 bits, the whole numbers would turn into valid statuses: 4294967296 into 0,
        // 4294967297 into 1, and the other three into -1. The text is parsed as JSON so that 1.0
        // stays a floating-point number, which is refused even though its value is whole.
        EXPECT_NE(n.set({{"status", {{"3", json::parse(value)}}}}), std::nullopt) << value;
    }
    // The id has the same limit: 4294967299 is 2^32 + 3 and would otherwise be cut to 3, an id
    // that is scheduled.
    EXPECT_NE(n.set({{"status", {{"4294967299", 1}}}}), std::nullopt);
    EXPECT_NE(n.set({{"scheduled", 1}}), std::nullopt);
    // Two sends, one cancel, two updates and three status queries; set and report are not
    // recorded.
    EXPECT_EQ(n.calls().take().size(), 8u);
}

}  // namespace
}  // namespace plum
