#include "ui/info_screen.h"

#include "ui/popup_labels.h"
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

void openInfoScreen(Node& parent, const ScreenContext& screen, const InfoScreenActions& actions) {
    const PopupLayout layout{screen.frame, screen.bannerHeight, "Images/popup_empty", kPanelSize,
                             kCloseInset};
    const Popup popup = addPopup(parent, layout, actions.close, screen.modals);
    Node& panel = popup.panel;

    addGreyText(panel, "Check your Achievements!", kCaptionSize, kCaptionBox, {0, 275});
    addButtonCaption(addNativeButton(panel, "Images/bt_blue", {0, 210}, actions.achievements),
                     "Achievements");
    // One line, drawn smaller where it would wrap: two lines at 30 reach down to its button.
    addGreyText(panel, "Check your Total Wins and Rank!", kCaptionSize, kOneLineBox, {0, 125});
    addButtonCaption(addNativeButton(panel, "Images/bt_blue", {0, 60}, actions.leaderboard),
                     "Leaderboard");

    addGreyText(panel, kRating, kCaptionSize, kRatingBox, {0, -50});
    for (float x : {100.0f, 50.0f, 0.0f, -50.0f, -100.0f})
        addNativeImage(panel, "Images/star", {x, -110});
    Node& rate = addWideButton(panel, {0, -170});
    makeButton(rate, actions.review);
    addButtonCaption(rate, "RATE NOW");

    addGreyText(panel, "Check some exciting games!", kCaptionSize, kCaptionBox, {0, -250});
    Node& more = addWideButton(panel, {0, -310});
    makeButton(more, actions.moreGames);
    addButtonCaption(more, "More Games");

    // The settings, in the corner across from the close button.
    if (actions.settings)
        addButton(panel, "Images/bt_setting", {}, {-kPanelSize.x / 2 + 38, kPanelSize.y / 2 - 38},
                  actions.settings)
            .setName("Settings");
}

}  // namespace plum
