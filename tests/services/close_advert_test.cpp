// The advert a closing popup shows, and the rest of the close that it runs exactly once:
// after a loaded interstitial has closed, or at once under the "video" placement or no
// advert.
#include <gtest/gtest.h>

#include "services/ads_controller.h"
#include "support/case_name.h"
#include "support/rewards_fixture.h"

namespace plum {
namespace {

struct CloseAdvertCase {
    const char* what;
    bool interstitialLoaded;
    bool videoReady;
    bool waitsForTheInterstitial;
    bool videoShown;
};

// A game a second into its run, with the adverts of the case ready; `rest` counts the runs
// of what comes after the advert.
struct CloseAdvert : ::testing::TestWithParam<CloseAdvertCase> {
    void SetUp() override {
        f.run(1.0);
        if (GetParam().interstitialLoaded) f.loadInterstitial();
        if (GetParam().videoReady) f.setRewarded({{"ready", {{"video", true}}}});
    }
    bool videoPlaying() {
        return f.app->services().rewarded.playing() == std::optional<std::string>("video");
    }

    test::RewardsFixture f;
    int rest = 0;
};

INSTANTIATE_TEST_SUITE_P(
    Adverts, CloseAdvert,
    ::testing::Values(CloseAdvertCase{"no_advert", false, false, false, false},
                      CloseAdvertCase{"video_placement", false, true, false, true},
                      CloseAdvertCase{"interstitial_before_video", true, true, true, false}),
    test::caseName<CloseAdvertCase>);

TEST_P(CloseAdvert, RunsTheRestOfTheCloseExactlyOnce) {
    const bool waits = GetParam().waitsForTheInterstitial;
    f.game().ShowCloseAdvert([this] { ++rest; });
    EXPECT_EQ(rest, waits ? 0 : 1);
    EXPECT_EQ(f.app->services().ads.interstitialShown(), waits);
    EXPECT_EQ(videoPlaying(), GetParam().videoShown);
    f.run(0.1);
    EXPECT_EQ(rest, waits ? 0 : 1) << "nothing runs it a second time";
    if (!waits) return;

    f.setAds({{"close_interstitial", true}});
    f.run(0.1);
    EXPECT_EQ(rest, 1);
    // The wrapper keeps its callback after the close; a repeated close event of the same
    // advert must not close the popup again.
    f.game().adsController()->HandleInterstitialClosed();
    EXPECT_EQ(rest, 1);
}

}  // namespace
}  // namespace plum
