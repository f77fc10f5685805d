// The advert a closing popup (free credits, info) shows: a loaded interstitial first, whose
// close finishes the popup's own close; else the "video" placement, under which the popup
// finishes closing at once.
#include "game/game.h"
#include "runtime/log.h"
#include "runtime/stage.h"
#include "services/ads_controller.h"

namespace plum {

bool Game::ShowCloseAdvert(std::function<void()> afterInterstitial) {
    AdsController* ads = adsController;
    if (ads && ads->node().activeInTree() && ads->enabled && ads->IsInterstitialLoaded()) {
        ads->ShowInterstitial(std::move(afterInterstitial));
        return true;
    }
    RewardedService& rewarded = context_.services.rewarded;
    if (rewarded.isReady("video")) {
        stage()->log().write("ShowRewardedVideo: video");
        rewarded.show("video");
    }
    return false;
}

}  // namespace plum
