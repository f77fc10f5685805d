// The advert wrapper against a scripted service: the start-up requests, the log line of
// every event, and the interstitial's life (shown, closed, failed, missing).
#include "services/ads_controller.h"

#include <gtest/gtest.h>

#include "platform/ads/scripted_ads.h"
#include "support/case_name.h"
#include "support/test_stage.h"

namespace plum {
namespace {

using json = nlohmann::json;

// Puts an AdsController on a stage with a ScriptedAds in place of a real service. The service
// records the calls made to it and keeps the callbacks it was given, so a test plays the service's
// part by setting its flags and firing its events by hand.
struct Wrapper : ::testing::Test {
    test::TestStage t;
    ScriptedAds service;
    AdsController* ads = nullptr;

    void SetUp() override {
        Node& node = t.stage->root().addChild("Game");
        ads = &node.add<AdsController>(service, AdUnits{"banner-unit", "interstitial-unit"});
        // InitAds runs before the stage starts its pending components, so the start-up requests
        // are already in the call log when a test body begins.
        ads->InitAds();
        t.stage->startPending();
    }
    // Taking the calls empties the log, so each use returns what was called since the one before.
    // Some tests call it just to discard the calls of the start-up.
    std::vector<std::string> callNames() {
        std::vector<std::string> names;
        for (const auto& call : service.calls.take()) names.push_back(call["call"]);
        return names;
    }
    // The service finished initialising; the first interstitial is asked for then.
    void initialised() {
        // The callback has to be there before it can be run. A failed ASSERT leaves this helper
        // but not the test that called it.
        ASSERT_TRUE(service.initialized);
        service.initialized();
    }
};

TEST_F(Wrapper, RequestsTheBannerThenTheFirstInterstitialOnceInitialised) {
    EXPECT_TRUE(t.log.contains("RequestBanner"));
    // peek leaves the log as it is, so callNames below still finds this first call.
    EXPECT_EQ(service.calls.peek()[0],
              json::parse(R"({"call": "create_banner", "unit": "banner-unit",
                              "size": "full_width", "position": "bottom"})"));
    EXPECT_EQ(callNames(),
              (std::vector<std::string>{"create_banner", "load_banner", "initialize"}));
    initialised();
    EXPECT_EQ(service.calls.peek()[0],
              json::parse(R"({"call": "create_interstitial", "unit": "interstitial-unit"})"));
    EXPECT_EQ(callNames(), (std::vector<std::string>{"create_interstitial", "load_interstitial"}));
    // Having asked for a load is not enough; the answer follows the service's own flag.
    EXPECT_FALSE(ads->IsInterstitialLoaded());
    service.loaded = true;
    EXPECT_TRUE(ads->IsInterstitialLoaded());
}

// One event and the log line it must produce. The flag chooses whether the event is fired on the
// interstitial's callbacks or on the banner's, since both have the same type.
struct EventCase {
    const char* what;
    bool interstitial;
    std::function<void(AdEvents&)> fire;
    const char* line;
};

struct EventLines : Wrapper, ::testing::WithParamInterface<EventCase> {};

INSTANTIATE_TEST_SUITE_P(
    Events, EventLines,
    ::testing::Values(
        EventCase{"banner_loaded", false, [](AdEvents& e) { e.loaded(); },
                  "HandleAdLoaded event received."},
        EventCase{"banner_failed", false, [](AdEvents& e) { e.failedToLoad("No fill"); },
                  "HandleFailedToReceiveAd event received with message: No fill"},
        EventCase{"banner_opened", false, [](AdEvents& e) { e.opened(); },
                  "HandleAdOpened event received"},
        EventCase{"banner_closed", false, [](AdEvents& e) { e.closed(); },
                  "HandleAdClosed event received"},
        EventCase{"banner_left", false, [](AdEvents& e) { e.leftApplication(); },
                  "HandleAdLeftApplication event received"},
        EventCase{"interstitial_loaded", true, [](AdEvents& e) { e.loaded(); },
                  "HandleInterstitialLoaded event received."},
        EventCase{"interstitial_failed", true, [](AdEvents& e) { e.failedToLoad("Timeout"); },
                  "HandleInterstitialFailedToLoad event received with message: Timeout"},
        EventCase{"interstitial_opened", true, [](AdEvents& e) { e.opened(); },
                  "HandleInterstitialOpened event received"},
        EventCase{"interstitial_closed", true, [](AdEvents& e) { e.closed(); },
                  "HandleInterstitialClosed event received"},
        EventCase{"interstitial_left", true, [](AdEvents& e) { e.leftApplication(); },
                  "HandleInterstitialLeftApplication event received"}),
    test::caseName<EventCase>);

TEST_P(EventLines, EachEventWritesItsLine) {
    // The interstitial is created only after initialisation, and without it there would be no
    // interstitial callbacks to fire.
    initialised();
    // Drops the lines written during start-up, so that the first new line belongs to the event.
    t.log.takeNew();
    AdEvents& events = GetParam().interstitial ? service.interstitial : service.banner;
    GetParam().fire(events);
    const auto lines = t.log.takeNew();
    ASSERT_FALSE(lines.empty());
    // Only the first line is compared, because an event may lead to further work that logs lines
    // of its own.
    EXPECT_EQ(lines[0], GetParam().line);
}

TEST_F(Wrapper, AClosedInterstitialRunsTheCallbackAndAFreshOneLoads) {
    initialised();
    service.loaded = true;
    int closed = 0;
    callNames();
    ads->ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(callNames(), (std::vector<std::string>{"show_interstitial"}));
    // Showing does not run the callback; it waits until the service reports the advert closed.
    EXPECT_EQ(closed, 0);
    service.interstitial.closed();
    EXPECT_EQ(closed, 1);
    // The used interstitial is destroyed before the next is created, so the wrapper does not hold
    // two at once.
    EXPECT_EQ(callNames(), (std::vector<std::string>{"destroy_interstitial", "create_interstitial",
                                                     "load_interstitial"}));
}

TEST_F(Wrapper, AFailedLoadDropsTheInterstitialWithoutAskingAgain) {
    initialised();
    callNames();
    service.interstitial.failedToLoad("No fill");
    // No create or load follows the destroy, so a service that keeps failing is not asked again
    // and again.
    EXPECT_EQ(callNames(), (std::vector<std::string>{"destroy_interstitial"}));
    service.loaded = true;  // the service would say so of a later one; none exists now
    EXPECT_FALSE(ads->IsInterstitialLoaded());
}

TEST_F(Wrapper, ShowingWithNoneLoadedRunsTheCallbackAtOnceAndLoadsAFreshOne) {
    initialised();
    callNames();
    int closed = 0;
    ads->ShowInterstitial([&] { ++closed; });
    // The callback has run by the time ShowInterstitial returns, so a caller that waits for it
    // before going on is not stuck when there is no advert.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(callNames(), (std::vector<std::string>{"destroy_interstitial", "create_interstitial",
                                                     "load_interstitial"}));
}

TEST_F(Wrapper, EventsAfterTheWrapperIsGoneAreDropped) {
    initialised();
    // A copy of the callbacks, fired below after the node is destroyed, as a service would that
    // reports late. The callbacks must notice that their controller is gone instead of reaching
    // into it.
    AdEvents events = service.interstitial;
    t.stage->root().find("Game")->destroy();
    t.run(0.1);
    events.closed();
    EXPECT_FALSE(t.log.contains("HandleInterstitialClosed event received"));
}

}  // namespace
}  // namespace plum
