// The advert a closing popup (free credits, info) shows: a loaded interstitial first, whose
// close finishes the popup's own close; else the "video" placement, under which the popup
// finishes closing at once. Either way the rest of the close runs once.
#include <memory>
#include <utility>

#include "game/game.h"
#include "runtime/log.h"
#include "runtime/stage.h"
#include "services/ads_controller.h"

namespace plum {

void Game::ShowCloseAdvert(std::function<void()> next) {
    AdsController* ads = adsController();
    if (ads && ads->node().activeInTree() && ads->enabled && ads->IsInterstitialLoaded()) {
        // The wrapper keeps its callback until the next interstitial replaces it, so a
        // second close event of the same advert finds it spent.
        auto once = std::make_shared<std::function<void()>>(std::move(next));
        ads->ShowInterstitial([once] {
            if (auto rest = std::exchange(*once, nullptr)) rest();
        });
        return;
    }
    RewardedService& rewarded = context_.services.rewarded;
    if (rewarded.isReady("video")) {
        stage()->log().write("ShowRewardedVideo: video");
        rewarded.show("video");
    }
    if (next) next();
}

}  // namespace plum
