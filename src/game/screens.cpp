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
#include "ui/sizes.h"
#include "ui/view_kit.h"

// The main game screen, built once at start: background, the three reels in their clipping
// panels with covers and payline, the bet, winnings and credits displays, and the buttons.
namespace plum {

namespace {

const Color kPanelColor = Color::rgb255(21, 14, 45);
const Color kGhostColor = colors::kPanelText.withAlpha(0.5f);

// The three labels of a display box; returns the value label.
Label& addDisplayLabels(Node& box, const char* ghost, float width, TextAnchor align,
                        const std::string& value, const char* caption) {
    addLabel(box, Game::NUMBER_FONT, ghost, sizes::kFigureFontSize, kGhostColor, {width, 100},
             align, {0, 5});
    Label& valueLabel = addLabel(box, Game::NUMBER_FONT, value, sizes::kFigureFontSize,
                                 colors::kFigure, {width, 100}, align, {0, 5});
    valueLabel.outline = Label::Outline{colors::kFigureOutline, {1, -1}};
    addLabel(box, Game::COMMON_FONT, caption, 25, colors::kWhite, {200, 100},
             TextAnchor::MiddleCenter, {0, 40});
    return valueLabel;
}

}  // namespace

void Game::InitGameView() {
    // Rows of the screen: room beyond 1136 units is shared out, a tall banner takes its part.
    const float S = (W_HEIGHT - 1136) * 0.5f - (BANNER_HEIGHT - 100);
    const float D = std::max(0.0f, S / 3) - S;
    const float yR = D * 0.25f - 100;
    const float yN = D * 0.5f - 305;
    const float yB = D - 400;

    // The big-win sprite goes in the middle of the view, over the panel.
    gameView()->add<BigWin>();
    Node& panel = addColorImage(*gameView(), kPanelColor, {W_WIDTH, W_HEIGHT}, {0, 0});

    const Vec2 bgNative = stage()->assets().nativeSize("Images/bg");
    const float bgHeight = bgNative.y + (W_HEIGHT - 1136) * 0.5f;
    addImage(panel, "Images/bg", Image::Kind::Sliced, {bgNative.x, bgHeight},
             {0, bgHeight / 2 - W_HEIGHT / 2});

    mainButtons.info =
        NodeHandle(addButton(panel, "Images/bt_setting", {}, {W_WIDTH / 2 - 35, W_HEIGHT / 2 - 35},
                             [this] { OnSetting(); }));

    auto& reels = panel.add<ReelSet>();
    reels.setStopSound(&sound_, stopSound);
    reelSet_ = NodeHandle(panel);
    for (int i = 0; i < REEL_COUNT; ++i) {
        Node& window = addImage(panel, "Images/reel", Image::Kind::Sliced, {170, 280},
                                {190.0f * static_cast<float>(i) - 190, yR}, "Panel");
        window.add<ClipRect>();
        Node& reelNode = window.addChild("Reel_0_" + std::to_string(i));
        reels.addReel(reelNode, i, spin_.reel()[i], spin_.reelIndex()[0][i]);
        reelNode.size = {200, 200};
    }
    for (int k = 0; k < REEL_COUNT; ++k) {
        Node& cover = addImage(panel, "Images/reel_cover", Image::Kind::Sliced, {190, 280},
                               {190.0f * static_cast<float>(k) - 190, yR},
                               "ReelCover_0_" + std::to_string(k));
        cover.add<Effect>();
    }

    Node& payline = addNativeImage(panel, "Images/line_0", {0, yR});
    payline.scale = {1.2f, 1.2f};
    payline_ = NodeHandle(payline);

    Node& betBox = addImage(panel, "Images/number_bg", Image::Kind::Sliced, {64, 56}, {215, yN});
    Node& winBox = addImage(panel, "Images/number_bg", Image::Kind::Sliced, {150, 56}, {80, yN});
    Node& creditBox =
        addImage(panel, "Images/number_bg", Image::Kind::Sliced, sizes::kCreditBox, {-150, yN});

    mainButtons.spin = NodeHandle(addButton(panel, "Images/bt_spin", "Images/bt_spin_on", {220, yB},
                                            [this] { StartSpin(); }));
    mainButtons.maxBet = NodeHandle(addButton(panel, "Images/bt_betmax", "Images/bt_betmax_on",
                                              {100, yB}, [this] { OnMaxBet(); }));
    mainButtons.betOne = NodeHandle(addButton(panel, "Images/bt_betone", "Images/bt_betone_on",
                                              {-10, yB}, [this] { OnBetOne(); }));
    mainButtons.leaderboard = NodeHandle(addButton(panel, "Images/bt_leader", "Images/bt_leader_on",
                                                   {-120, yB}, [this] { OnLeaderBoard(); }));
    Node& free = addButton(panel, "Images/bt_free", "Images/bt_free_on", {-230, yB},
                           [this] { OnFreeCredits(); });
    free.add<Blink>().startBlink("Images/bt_free_fire");
    freeCredit_ = NodeHandle(free);
    mainButtons.freeCredits = NodeHandle(free);

    Label& betShown = addDisplayLabels(betBox, "8", 40, TextAnchor::MiddleCenter, formatN0(spin_.bet()), "BET");
    Label& winShown = addDisplayLabels(winBox, "88,888", 120, TextAnchor::MiddleRight, formatN0(spin_.win()),
                                  "WINNINGS");
    Label& credits =
        addDisplayLabels(creditBox, "888,888,888", 210, TextAnchor::MiddleRight, "", "CREDITS");
    auto& creditShown = credits.node().add<Number>();
    creditShown.SetNumber(spin_.credit());
    creditShown.SetAudio(audioSource(), creditSound);
    betNumber_ = NodeHandle(betShown.node());
    winNumber_ = NodeHandle(winShown.node());
    creditNumber_ = NodeHandle(credits.node());
    InitSoundSwitch(panel);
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

// The sound switch of the main screen: a speaker button at the top-left (crossed out while
// the sound is off), mirroring the info button at the top-right. The choice is saved
// (game/saved_game.h), so the next start keeps it.
namespace plum {

namespace {
constexpr const char* kSoundOn = "Images/bt_sound";
constexpr const char* kSoundOff = "Images/bt_sound_off";
}  // namespace

void Game::InitSoundSwitch(Node& panel) {
    // The info button's place, mirrored; the help button sits beside it.
    const Vec2 corner{-W_WIDTH / 2 + 35, W_HEIGHT / 2 - 35};
    mainButtons.sound = NodeHandle(
        addButton(panel, isSound ? kSoundOn : kSoundOff, {}, corner, [this] { OnSound(); }));
    mainButtons.help = NodeHandle(
        addButton(panel, "Images/bt_help", {}, {corner.x + 64, corner.y}, [this] { OnHelp(); }));
}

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
    if (Node* button = mainButtons.sound.get())
        button->get<Image>()->sprite = isSound ? kSoundOn : kSoundOff;
}

}  // namespace plum

// The info screen (ui/info_screen.h) under infoView, and its close: an advert may show and
// the review prompt may be offered.
namespace plum {

void Game::ShowInfoView() {
    openInfoScreen(*infoView(), screenContext(),
                   {[this] { OnAchievement(); }, [this] { OnLeaderBoard(); }, [this] { OnReview(); },
                    [this] { OnCompany(); },
                    [this](const PopupParts& parts) { closeInfoView(parts); }});
}

// Built per opening and gone whole on closing, after the advert.
constexpr PopupCloseRule kInfoViewClose{PopupCloseRule::Ending::Destroy, false, true};

void Game::closeInfoView(const PopupParts& popup) {
    closePopup(popup, kInfoViewClose, {});
}

}  // namespace plum

namespace plum {

void Game::OnHelp() {
    PlaySound(buttonSound, 1, 0);
    ShowHelpView();
}

// Under infoView, as the info screen.
void Game::ShowHelpView() {
    openHelpScreen(*infoView(), screenContext());
}

}  // namespace plum

namespace plum {

// Under the main screen's view, so the dialog lies over it and under the other screens.
void Game::ShowConfirm(const std::string& title, const std::string& body, const std::string& ok,
                       const std::string& cancel, std::function<void()> callback) {
    openConfirmDialog(*gameView(), screenContext(), {title, body, ok, cancel}, std::move(callback));
}

}  // namespace plum

// The review prompt and the store's review page. Accepting is remembered under
// the review answer (game/saved_game.h), so the prompt is never offered again, and opens the page.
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

// The cross-promotion banner's screen: the picture over a dimmed screen, shrunk to fit,
// with its close and "DOWNLOAD" buttons. game/outside_services.cpp fetches what it shows.
namespace plum {

namespace {

const Color kBlackScreenColor = colors::kBlack.withAlpha(0.3f);
constexpr Vec2 kDownloadSize{240, 80};
constexpr int kDownloadFontSize = 40;
constexpr float kDownloadRaise = 80;     // the button's centre above the picture's bottom
constexpr float kWidthAllowance = 1.1f;  // the picture with a tenth of margin must fit
constexpr float kButtonGap = 10;         // kept between the close and DOWNLOAD buttons

}  // namespace

void Game::ShowBanner(std::shared_ptr<const Picture> texture) {
    if (!bannerView() || !texture) return;
    isBanner = true;
    Node& blackScreen =
        addImage(*bannerView(), "", Image::Kind::Simple, {W_WIDTH, W_HEIGHT}, {0, 0}, "BlackScreen");
    blackScreen.get<Image>()->color = kBlackScreenColor;

    const float w = static_cast<float>(texture->width);
    const float h = static_cast<float>(texture->height);
    Node& banner =
        addImage(blackScreen, "", Image::Kind::Simple, {w, h}, {0, BANNER_HEIGHT * 0.5f}, "Banner");
    banner.get<Image>()->picture = std::move(texture);
    const float freeHeight = (W_HEIGHT * 0.5f - BANNER_HEIGHT) * 2;
    if (w * kWidthAllowance > W_WIDTH || h > freeHeight) {
        const float s = std::max(w * kWidthAllowance / W_WIDTH, h / freeHeight);
        banner.scale = {1 / s, 1 / s};
    }

    // The close button sits on the drawn picture's top-right corner and DOWNLOAD a little
    // above its bottom, both kept inside the frame and out of the advert strip at the
    // bottom, and DOWNLOAD under the close button where a small picture would put them on
    // top of each other: a banner that cannot be closed by touch is never shown.
    const float halfW = w * 0.5f * banner.scale.x;
    const float halfH = h * 0.5f * banner.scale.y;
    const float centreY = BANNER_HEIGHT * 0.5f;
    Node& close = addButton(blackScreen, "Images/bt_close", {}, {0, 0}, [this] {
        PlaySound(buttonSound, 1, 0);
        closePromotion();
    });
    close.setName("BannerClose");
    const Vec2 closeHalf = close.size * 0.5f;
    close.position = {std::min(halfW, W_WIDTH * 0.5f - closeHalf.x),
                      std::min(centreY + halfH, W_HEIGHT * 0.5f - closeHalf.y)};
    const float downloadHalf = kDownloadSize.y * 0.5f;
    const float lowest = -W_HEIGHT * 0.5f + BANNER_HEIGHT + downloadHalf;
    const float belowClose = close.position.y - closeHalf.y - kButtonGap - downloadHalf;
    const float downloadY =
        std::max(lowest, std::min(centreY - halfH + kDownloadRaise, belowClose));
    Node& download = addImage(blackScreen, "Images/bt_blue", Image::Kind::Sliced, kDownloadSize,
                              {0, downloadY}, "BannerDownload");
    makeButton(download, [this] {
        // The link is the server's: a local file or another program's scheme is not opened.
        if (isOpenableLink(bannerLink, context_.storeScheme))
            context_.services.system.openUrl(bannerLink);
        else
            stage()->log().write("Banner link not opened: only web pages and store links are");
        PlaySound(buttonSound, 1, 0);
        closePromotion();
    });
    Label& label = addLabel(download, COMMON_FONT, "DOWNLOAD", kDownloadFontSize, colors::kWhite,
                            kDownloadSize, TextAnchor::MiddleCenter, {0, 0});
    label.outline = Label::Outline{colors::kBlack, {1, -1}};
    // The screens under the banner keep their look, but not their close buttons: the info
    // screen's would peek out beside the banner's own.
    ModalStack::showAgain(closesUnderBanner_);
    closesUnderBanner_ = stage()->modals().hideOpenUnder(blackScreen);
    stage()->modals().add(close);
    promotionScreen_ = NodeHandle(blackScreen);

    saved_.setBannerShown(stage()->clock().now());
}

void Game::closePromotion() {
    if (Node* screen = promotionScreen_.get()) screen->destroy();
    promotionScreen_.reset();
    ModalStack::showAgain(closesUnderBanner_);
    isBanner = false;
}

}  // namespace plum
