// The controller's side of the screens: each screen builds itself (ui/, reels/big_win.h)
// from the frame, the modal stack and the click, and the controller binds what its buttons
// do. In order: the main screen, its sound switch, the info and help screens, the confirm
// dialog and review prompt, the one close of the popups, and the promotion banner's screen.
#include <algorithm>
#include <utility>

#include "game/encrypted_prefs.h"
#include "game/game.h"
#include "platform/system/system_services.h"
#include "reels/big_win.h"
#include "reels/blink.h"
#include "reels/effect.h"
#include "reels/number.h"
#include "reels/reel.h"
#include "reels/reel_set.h"
#include "runtime/assets.h"
#include "runtime/date_time.h"
#include "runtime/log.h"
#include "runtime/stage.h"
#include "services/banner_link.h"
#include "ui/colors.h"
#include "ui/confirm_dialog.h"
#include "ui/help_screen.h"
#include "ui/info_screen.h"
#include "ui/promotion_screen.h"
#include "ui/settings_view.h"
#include "ui/sizes.h"
#include "ui/view_kit.h"

// The main screen (ui/main_screen.h) on the game view, with the big-win sprite over it.
namespace plum {

void Game::InitGameView() {
    gameView()->add<BigWin>();
    auto& screen = gameView()->add<MainScreen>();
    const MainScreenSetup setup{spin_.reel(), spin_.stops(),  spin_.bet(),
                                spin_.win(),  spin_.credit(), isSound,
                                sound_,       stopSound,      creditSound};
    screen.build(screenContext(), setup,
                 {[this] { OnSetting(); }, [this] { StartSpin(); }, [this] { OnMaxBet(); },
                  [this] { OnBetOne(); }, [this] { OnLeaderBoard(); }, [this] { OnFreeCredits(); },
                  [this] { OnSound(); }, [this] { OnHelp(); }});
    mainButtons = screen.buttons();
}

nlohmann::json Game::describeReels() const {
    const ReelSet* reels = reelSet();
    return reels ? reels->describe() : nlohmann::json::array();
}

void Game::OnSetting() {
    PlaySound(buttonSound, 1, 0);
    ShowInfoView();
}

}  // namespace plum

// The sound switch of the main screen. The choice is saved (game/saved_game.h), so the next
// start keeps it.
namespace plum {

void Game::OnSound() {
    isSound = !isSound;
    saved_.set(SavedBool::Sound, isSound);
    applySoundSetting();
    if (isSound) PlaySound(buttonSound, 1, 0);
}

// Off silences both sources and whatever they already play (the reel loop, one-shots, the
// count-up's steps); on lets them play again from the next sound on.
void Game::applySoundSetting() {
    sound_.setOn(isSound);
    reelLoop_.setOn(isSound);
    for (AudioSource* source : {audioSource(), reelSource()}) {
        if (!source) continue;
        if (!isSound) source->stop();
        source->muted = !isSound;
    }
    if (!isSound && stage()) stage()->audio().stopAll();
    if (MainScreen* screen = mainScreen()) screen->showSound(isSound);
}

}  // namespace plum

// The info screen (ui/info_screen.h) under infoView, and its close: an advert may show and
// the review prompt may be offered.
namespace plum {

void Game::ShowInfoView() {
    openInfoScreen(
        *infoView(), screenContext(),
        {[this] { OnAchievement(); }, [this] { OnLeaderBoard(); }, [this] { OnReview(); },
         [this] { OnCompany(); }, [this](const PopupParts& parts) { closeInfoView(parts); },
         [this] {
             PlaySound(buttonSound, 1, 0);
             ShowSettingsView();
         }});
}

// Built per opening and gone whole on closing, after the advert.
constexpr PopupCloseRule kInfoViewClose{PopupCloseRule::Ending::Destroy, false, true};

void Game::closeInfoView(const PopupParts& popup) {
    closePopup(popup, kInfoViewClose, {});
}

}  // namespace plum

namespace plum {

// The settings screen, over the info screen or alone (the S key). The volume is saved
// (game/saved_game.h) and applied to the audio output.
void Game::applyVolume() {
    if (stage()) stage()->audio().setMasterVolume(static_cast<float>(volume) / 100);
}

void Game::ShowSettingsView() {
    const PopupLayout layout{
        {W_WIDTH, W_HEIGHT}, BANNER_HEIGHT, "Images/popup_empty", {540, 740}, {7, 7}};
    SettingsShown shown;
    shown.volume = volume;
    shown.soundOn = isSound;
    if (windowFullscreen) shown.fullscreen = windowFullscreen();
    shown.version = std::string(PROJECT_NAME) + " " + PROJECT_VERSION;
    SettingsActions actions;
    actions.setVolume = [this](int v) {
        volume = v;
        saved_.setVolume(v);
        applyVolume();
    };
    actions.switchSound = [this] {
        OnSound();
        return isSound;
    };
    if (windowFullscreen && setWindowFullscreen)
        actions.switchFullscreen = [this] {
            setWindowFullscreen(!windowFullscreen());
            return windowFullscreen();
        };
    actions.clicked = [this] { PlaySound(buttonSound, 1, 0); };
    addSettingsView(*infoView(), layout, stage()->modals(), shown, std::move(actions));
}

void Game::OnHelp() {
    PlaySound(buttonSound, 1, 0);
    ShowHelpView();
}

// Under infoView, as the info screen.
void Game::ShowHelpView() {
    openHelpScreen(*infoView(), screenContext(), touchPlay);
}

}  // namespace plum

namespace plum {

// Under the main screen's view, so the dialog lies over it and under the other screens.
void Game::ShowConfirm(const std::string& title, const std::string& body, const std::string& ok,
                       const std::string& cancel, std::function<void()> callback) {
    openConfirmDialog(*gameView(), screenContext(), {title, body, ok, cancel}, std::move(callback));
}

}  // namespace plum

// The review prompt and the store's review page. Accepting is saved (game/saved_game.h), so
// the prompt is never offered again, and opens the page.
namespace plum {

void Game::ShowReviewAlert(bool offer) {
    if (!offer) return;
    ShowConfirm("Enjoying Plum Parade?",
                "Please rate us or leave us a review!!\n"
                "<size=50><color=#ff9900>\u2605\u2605\u2605\u2605\u2605</color></size>",
                "Rate Now", "Later", [this] { acceptReview(); });
}

// Saved before the page opens: leaving the game for the store must not lose it.
void Game::acceptReview() {
    isReview = true;
    saved_.set(SavedBool::Review, isReview);
    OnReview();
}

void Game::OnReview() {
    PlaySound(buttonSound, 1, 0);
    // A desktop has no phone store to open market:// addresses: it opens the store's web page.
    context_.services.system.openUrl(context_.storePage.empty() ? REVIEW_URL_ANDROID
                                                                : context_.storePage);
}

void Game::ResultConfirmView(const std::string& strResult) {
    if (strResult == "Review") acceptReview();
}

}  // namespace plum

// The one close of the game's popups (free credits, info), each by its PopupCloseRule
// (ui/view_kit.h): the panel goes at once, so while an advert loads only the backdrop's
// "Loading..." shows; a loaded interstitial takes over and finishes the close when it
// closes, else the close finishes now, under the "video" advert if one was shown.
namespace plum {

void Game::closePopup(const PopupParts& popup, const PopupCloseRule& rule,
                      std::function<void()> ended) {
    if (!popup.backdrop) return;  // a second press in the frame of the first
    PlaySound(buttonSound, 1, 0);
    const bool hide = rule.ending == PopupCloseRule::Ending::HideView;
    if (popup.panel) {
        if (hide)
            popup.panel->active = false;
        else
            popup.panel->destroy();
    }
    std::function<void()> finish = [this, popup, rule, hide, ended = std::move(ended)] {
        if (rule.reviewRoll) {
            const int roll = R(0, 100);
            ShowReviewAlert(roll <= 4 && !isReview && spin_.spinCount() > 50);
        }
        if (hide) {
            if (Node* view = popup.backdrop ? popup.backdrop->parent() : nullptr)
                view->active = false;
            if (popup.panel) popup.panel->active = true;
        } else if (popup.backdrop) {
            popup.backdrop->destroy();
        }
        if (ended) ended();
    };
    if (!rule.noAdvertAfterVideo) return ShowCloseAdvert(std::move(finish));
    const bool watched = std::exchange(isWatchAd, false);  // the next visit starts afresh
    if (watched)
        finish();
    else
        ShowCloseAdvert(std::move(finish));
}

}  // namespace plum

// The cross-promotion banner's screen (ui/promotion_screen.h) under the banner view;
// game/outside_services.cpp fetches what it shows.
namespace plum {

void Game::ShowBanner(std::shared_ptr<const Picture> texture) {
    if (!bannerView() || !texture) return;
    isBanner = true;
    const PromotionScreenParts parts = openPromotionScreen(
        *bannerView(), screenContext(), std::move(texture),
        {[this] {
             PlaySound(buttonSound, 1, 0);
             closePromotion();
         },
         [this] {
             // The link is the server's: a local file or another program's scheme is not
             // opened.
             if (isOpenableLink(bannerLink, context_.storeScheme))
                 context_.services.system.openUrl(bannerLink);
             else
                 stage()->log().write("Banner link not opened: only web pages and store links are");
             PlaySound(buttonSound, 1, 0);
             closePromotion();
         }});
    // The screens under the banner keep their look, but not their close buttons: the info
    // screen's would peek out beside the banner's own.
    ModalStack::showAgain(closesUnderBanner_);
    closesUnderBanner_ = stage()->modals().hideOpenUnder(parts.screen);
    stage()->modals().add(parts.close);
    promotionScreen_ = NodeHandle(parts.screen);

    saved_.setBannerShown(stage()->clock().now());
}

void Game::closePromotion() {
    if (Node* screen = promotionScreen_.get()) screen->destroy();
    promotionScreen_.reset();
    ModalStack::showAgain(closesUnderBanner_);
    isBanner = false;
}

}  // namespace plum
