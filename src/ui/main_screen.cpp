/*
 * Builds the main screen as one tree under the component's node and afterwards hands out its parts
 * by handle. build() works out three row heights from the frame and the banner, adds the
 * background, reels, covers, payline, figures and buttons, and stores handles to the parts needed
 * later. The accessors look a component up through its handle on every call, so build() has to run
 * before they can find anything. Presses go straight to the supplied actions, and showSound()
 * changes only a picture.
 */
#include "ui/main_screen.h"

#include <algorithm>
#include <string>

#include "reels/blink.h"
#include "reels/effect.h"
#include "reels/number.h"
#include "reels/reel_set.h"
#include "runtime/assets.h"
#include "runtime/sound_player.h"
#include "runtime/stage.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/sizes.h"
#include "ui/view_kit.h"

namespace plum {

namespace {

const Color kPanelColor = Color::rgb255(21, 14, 45);
const Color kGhostColor = colors::kPanelText.withAlpha(0.5f);
constexpr const char* kSoundOn = "Images/bt_sound";
constexpr const char* kSoundOff = "Images/bt_sound_off";

// The three labels of a display box; returns the value label.
Label& addDisplayLabels(Node& box, const char* ghost, float width, TextAnchor align,
                        const std::string& value, const char* caption) {
    // The ghost is a row of eights, half transparent and added before the figure. It shares the
    // figure's font, size, box, alignment and offset so that the two line up; a change to one has
    // to be made to the other.
    addLabel(box, NUMBER_FONT, ghost, sizes::kFigureFontSize, kGhostColor, {width, 100}, align,
             {0, 5});
    Label& valueLabel = addLabel(box, NUMBER_FONT, value, sizes::kFigureFontSize, colors::kFigure,
                                 {width, 100}, align, {0, 5});
    valueLabel.outline = Label::Outline{colors::kFigureOutline, {1, -1}};
    // The bet and winnings boxes are 56 tall, so their top edge is 28 above the centre and a
    // caption centred at 40 stands over that edge.
    addLabel(box, COMMON_FONT, caption, 25, colors::kWhite, {200, 100}, TextAnchor::MiddleCenter,
             {0, 40});
    return valueLabel;
}

}  // namespace

void MainScreen::build(const ScreenContext& screen, const MainScreenSetup& setup,
                       const MainScreenActions& actions) {
    const float width = screen.frame.x;
    const float height = screen.frame.y;
    // Rows of the screen: room beyond 1136 units is shared out, a tall banner takes its part.
    const float S = (height - 1136) * 0.5f - (screen.bannerHeight - 100);
    // D shifts the rows, the buttons by all of it, the figures by half and the reels by a quarter.
    // At height 1136 with a banner of 100, S and D are 0 and the rows sit at -100, -305 and -400.
    // At height 1336, S is 100 and D about -67, so they drop to about -117, -338 and -467. At 1136
    // with a banner of 160, S is -60 and D is 60, which lifts them to -85, -275 and -340.
    const float D = std::max(0.0f, S / 3) - S;
    const float yR = D * 0.25f - 100;
    const float yN = D * 0.5f - 305;
    const float yB = D - 400;

    Node& panel = addColorImage(node(), kPanelColor, {width, height}, {0, 0});

    // The size is read through stage(), so the component must be on a stage before build() runs.
    // The picture grows by half the height beyond 1136, and its centre is set so that its bottom
    // edge stays on the frame's bottom.
    const Vec2 bgNative = stage()->assets().nativeSize("Images/bg");
    const float bgHeight = bgNative.y + (height - 1136) * 0.5f;
    addImage(panel, "Images/bg", Image::Kind::Sliced, {bgNative.x, bgHeight},
             {0, bgHeight / 2 - height / 2});

    buttons_.info = NodeHandle(
        addButton(panel, "Images/bt_setting", {}, {width / 2 - 35, height / 2 - 35}, actions.info));

    auto& reels = panel.add<ReelSet>();
    reels.setStopSound(&setup.sound, setup.stopClip);
    // The ReelSet sits on the panel itself, so the handle to the panel is what reels() searches.
    reels_ = NodeHandle(panel);
    // Reel centres fall at -190, 0 and 190. The strips are indexed without a check, so the setup
    // must bring at least REEL_COUNT of them.
    for (int i = 0; i < REEL_COUNT; ++i) {
        Node& window = addImage(panel, "Images/reel", Image::Kind::Sliced, {170, 280},
                                {190.0f * static_cast<float>(i) - 190, yR}, "Panel");
        window.add<ClipRect>();
        Node& reelNode = window.addChild("Reel_0_" + std::to_string(i));
        reels.addReel(reelNode, i, setup.strips[static_cast<std::size_t>(i)],
                      setup.stops[static_cast<std::size_t>(i)]);
        reelNode.size = {200, 200};
    }
    // Covers are 190 wide, the same as the reel spacing, so they meet edge to edge while the 170
    // wide windows leave gaps of 20.
    for (int k = 0; k < REEL_COUNT; ++k) {
        Node& cover = addImage(panel, "Images/reel_cover", Image::Kind::Sliced, {190, 280},
                               {190.0f * static_cast<float>(k) - 190, yR},
                               "ReelCover_0_" + std::to_string(k));
        cover.add<Effect>();
        covers_[static_cast<std::size_t>(k)] = NodeHandle(cover);
    }

    Node& line = addNativeImage(panel, "Images/line_0", {0, yR});
    line.scale = {1.2f, 1.2f};
    payline_ = NodeHandle(line);

    Node& betBox = addImage(panel, "Images/number_bg", Image::Kind::Sliced, {64, 56}, {215, yN});
    Node& winBox = addImage(panel, "Images/number_bg", Image::Kind::Sliced, {150, 56}, {80, yN});
    Node& creditBox =
        addImage(panel, "Images/number_bg", Image::Kind::Sliced, sizes::kCreditBox, {-150, yN});

    buttons_.spin = NodeHandle(
        addButton(panel, "Images/bt_spin", "Images/bt_spin_on", {220, yB}, actions.spin));
    buttons_.maxBet = NodeHandle(
        addButton(panel, "Images/bt_betmax", "Images/bt_betmax_on", {100, yB}, actions.maxBet));
    buttons_.betOne = NodeHandle(
        addButton(panel, "Images/bt_betone", "Images/bt_betone_on", {-10, yB}, actions.betOne));
    buttons_.leaderboard = NodeHandle(addButton(panel, "Images/bt_leader", "Images/bt_leader_on",
                                                {-120, yB}, actions.leaderboard));
    Node& free =
        addButton(panel, "Images/bt_free", "Images/bt_free_on", {-230, yB}, actions.freeCredits);
    free.add<Blink>().startBlink("Images/bt_free_fire");
    freeButton_ = NodeHandle(free);
    // The same node is kept twice: freeButton_ serves freeButton() and freeGlow(), this one the
    // shortcut keys.
    buttons_.freeCredits = NodeHandle(free);

    Label& betShown =
        addDisplayLabels(betBox, "8", 40, TextAnchor::MiddleCenter, formatN0(setup.bet), "BET");
    Label& winShown = addDisplayLabels(winBox, "88,888", 120, TextAnchor::MiddleRight,
                                       formatN0(setup.win), "WINNINGS");
    Label& creditLabel =
        addDisplayLabels(creditBox, "888,888,888", 210, TextAnchor::MiddleRight, "", "CREDITS");
    // The label starts empty because the opening credit goes in through the counter on the same
    // node, which credits() later returns.
    auto& counter = creditLabel.node().add<Number>();
    counter.SetNumber(setup.credit);
    counter.SetAudio(setup.sound.source(), setup.creditClip);
    bet_ = NodeHandle(betShown.node());
    win_ = NodeHandle(winShown.node());
    credits_ = NodeHandle(creditLabel.node());

    // The sound switch mirrors the info button at the top-left; the help button beside it.
    const Vec2 corner{-width / 2 + 35, height / 2 - 35};
    buttons_.sound = NodeHandle(
        addButton(panel, setup.soundOn ? kSoundOn : kSoundOff, {}, corner, actions.sound));
    buttons_.help =
        NodeHandle(addButton(panel, "Images/bt_help", {}, {corner.x + 64, corner.y}, actions.help));
}

ReelSet* MainScreen::reels() const {
    return reels_.component<ReelSet>();
}

Number* MainScreen::credits() const {
    return credits_.component<Number>();
}

Label* MainScreen::winLabel() const {
    return win_.component<Label>();
}

Label* MainScreen::betLabel() const {
    return bet_.component<Label>();
}

Blink* MainScreen::freeGlow() const {
    return freeButton_.component<Blink>();
}

Image* MainScreen::payline() const {
    return payline_.component<Image>();
}

// `reel` must be 0 to REEL_COUNT - 1, left to right; the array index is not checked.
Effect* MainScreen::cover(int reel) const {
    return covers_[static_cast<std::size_t>(reel)].component<Effect>();
}

void MainScreen::showSound(bool on) {
    if (Image* image = buttons_.sound.component<Image>()) image->sprite = on ? kSoundOn : kSoundOff;
}

}  // namespace plum
