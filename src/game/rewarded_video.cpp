// The rewarded-video service seen from the controller: the video row's button, and the
// four listener callbacks. A video that finished pays the video reward whichever placement
// it was; GetVideoReward pays only while that reward is available.
#include "game/game.h"
#include "runtime/log.h"
#include "runtime/stage.h"

namespace plum {

void Game::OnRewardVideo() {
    PlaySound(buttonSound, 1, 0);
    RewardedService& rewarded = context_.services.rewarded;
    if (!rewarded.isReady("rewardedVideo")) return;
    stage()->log().write("ShowRewardedVideo: rewardedVideo");
    rewarded.show("rewardedVideo");
    isWatchAd = true;
}

void Game::OnVideoAdFinished(const std::string& /*surfacingId*/, ShowResult showResult) {
    switch (showResult) {
        case ShowResult::Failed:
            stage()->log().write("The ad did not finish due to an error.");
            break;
        case ShowResult::Finished:
            GetVideoReward();
            break;
        case ShowResult::Skipped:
            break;
    }
}

void Game::OnVideoAdReady(const std::string& /*surfacingId*/) {}
void Game::OnVideoAdError(const std::string& /*message*/) {}
void Game::OnVideoAdStarted(const std::string& /*surfacingId*/) {}

}  // namespace plum
