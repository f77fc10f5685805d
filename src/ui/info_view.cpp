// The info screen, built per opening under infoView: rows that lead to the achievements, the
// leaderboard, the store's review page and the other games, over a dim backdrop. Closing it
// may show an advert and may offer the review prompt.
#include "game/encrypted_prefs.h"
#include "game/game.h"
#include "runtime/stage.h"
#include "ui/popup_labels.h"
#include "ui/settings_view.h"
#include "ui/sizes.h"
#include "ui/view_kit.h"

namespace plum {

namespace {

constexpr Vec2 kPanelSize{540, 740};
constexpr Vec2 kCloseInset{7, 7};  // from the panel's top-right corner
constexpr Vec2 kCaptionBox{500, 100};
constexpr Vec2 kOneLineBox{500, 50};
// Two lines of text between the leaderboard button and the stars: a taller box lets best fit
// keep our wider font at 30 in three lines that run into the stars.
constexpr Vec2 kRatingBox{500, 70};
constexpr int kCaptionSize = 30;
constexpr const char* kRating =
    "Are you enjoying 'Plum Parade'? Please rate and review 'Plum Parade'!";

Node& addNativeButton(Node& panel, const char* sprite, Vec2 pos, std::function<void()> onClick) {
    return addButton(panel, sprite, {}, pos, std::move(onClick));
}

Node& addWideButton(Node& panel, Vec2 pos) {
    return addImage(panel, "Images/bt_green", Image::Kind::Sliced, sizes::kWideButton, pos);
}

}  // namespace

void Game::ShowInfoView() {
    const PopupLayout layout{
        {W_WIDTH, W_HEIGHT}, BANNER_HEIGHT, "Images/popup_empty", kPanelSize, kCloseInset};
    const Popup popup = addPopup(
        *infoView, layout, [this](const PopupParts& parts) { closeInfoView(parts); }, popups);
    Node& panel = popup.panel;

    addGreyText(panel, "Check your Achievements!", kCaptionSize, kCaptionBox, {0, 275});
    addButtonCaption(
        addNativeButton(panel, "Images/bt_blue", {0, 210}, [this] { OnAchievement(); }),
        "Achievements");
    // One line, drawn smaller where it would wrap: two lines at 30 reach down to its button.
    addGreyText(panel, "Check your Total Wins and Rank!", kCaptionSize, kOneLineBox, {0, 125});
    addButtonCaption(addNativeButton(panel, "Images/bt_blue", {0, 60}, [this] { OnLeaderBoard(); }),
                     "Leaderboard");

    addGreyText(panel, kRating, kCaptionSize, kRatingBox, {0, -50});
    for (float x : {100.0f, 50.0f, 0.0f, -50.0f, -100.0f})
        addNativeImage(panel, "Images/star", {x, -110});
    Node& rate = addWideButton(panel, {0, -170});
    makeButton(rate, [this] { OnReview(); });
    addButtonCaption(rate, "RATE NOW");

    addGreyText(panel, "Check some exciting games!", kCaptionSize, kCaptionBox, {0, -250});
    Node& more = addWideButton(panel, {0, -310});
    makeButton(more, [this] { OnCompany(); });
    addButtonCaption(more, "More Games");

    // The settings, in the corner across from the close button.
    addButton(panel, "Images/bt_setting", {}, {-kPanelSize.x / 2 + 38, kPanelSize.y / 2 - 38},
              [this] {
                  PlaySound(buttonSound, 1, 0);
                  ShowSettingsView();
              })
        .setName("Settings");
}

// The panel goes first, so while an advert loads only the backdrop's "Loading..." shows.
void Game::closeInfoView(const PopupParts& popup) {
    if (!popup.backdrop) return;  // a second press in the frame of the first
    PlaySound(buttonSound, 1, 0);
    if (popup.panel) popup.panel->destroy();
    // A loaded interstitial takes over and ends the view when it closes; otherwise the view
    // ends now, under the "video" advert if one was shown.
    ShowCloseAdvert([this, dim = popup.backdrop] { endInfoView(dim); });
}

// After the advert: maybe the review prompt (5 chances in 100 for a player past 50 spins who
// has not reviewed), then the whole info view goes.
void Game::endInfoView(const NodeHandle& dim) {
    const int roll = R(0, 100);
    ShowReviewAlert(roll <= 4 && !isReview && spin_count > 50);
    if (dim) dim->destroy();
}

void Game::applyVolume() {
    if (stage()) stage()->audio().setMasterVolume(static_cast<float>(volume) / 100);
}

void Game::ShowSettingsView() {
    const PopupLayout layout{
        {W_WIDTH, W_HEIGHT}, BANNER_HEIGHT, "Images/popup_empty", kPanelSize, kCloseInset};
    SettingsShown shown;
    shown.volume = volume;
    shown.soundOn = isSound;
    if (windowFullscreen) shown.fullscreen = windowFullscreen();
    shown.version = std::string(PROJECT_NAME) + " " + PROJECT_VERSION;
    SettingsActions actions;
    actions.setVolume = [this](int v) {
        volume = v;
        context_.prefs.SetInt("Volume", v);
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
    addSettingsView(*infoView, layout, popups, shown, std::move(actions));
}

}  // namespace plum
