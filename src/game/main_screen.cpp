// The main game screen, built once at start: background, the three reels in their clipping
// panels with covers and payline, the bet, winnings and credits displays, and the buttons.
#include <algorithm>

#include "game/game.h"
#include "reels/big_win.h"
#include "reels/blink.h"
#include "reels/effect.h"
#include "reels/number.h"
#include "reels/reel.h"
#include "reels/reel_set.h"
#include "runtime/assets.h"
#include "runtime/log.h"
#include "runtime/stage.h"
#include "ui/colors.h"
#include "ui/sizes.h"
#include "ui/view_kit.h"

namespace plum {

namespace {

const Color kPanelColor = Color::rgb255(21, 14, 45);
const Color kGhostColor = colors::kPanelText.withAlpha(0.5f);

// The three labels of a display box; returns the value label.
Label& addDisplayLabels(Node& box, const char* ghost, float width, TextAnchor align,
                        const std::string& value, const char* caption) {
    // The ghost figures and the value share font, size, box, alignment and offset so that their
    // digits coincide; a change to one belongs in the other too.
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

// Reads the reels, bet, win and credit from spin_, so these must be set before the call. Each call
// adds a new set of nodes and overwrites the handles, hence one call per view.
void Game::InitGameView() {
    // Rows of the screen: room beyond 1136 units is shared out, a tall banner takes its part.
    const float S = (W_HEIGHT - 1136) * 0.5f - (BANNER_HEIGHT - 100);
    // D shifts the rows, the reels by a quarter, the displays by half and the buttons in full. At
    // height 1136 with a banner of 100, S and D are 0 and the rows sit at -100, -305 and -400. At
    // height 1336, S is 100 and D about -66.7, so the buttons go to about -466.7. With a banner of
    // 150 at 1136, S is -50, the max gives 0 and D is 50: the buttons rise to -350.
    const float D = std::max(0.0f, S / 3) - S;
    const float yR = D * 0.25f - 100;
    const float yN = D * 0.5f - 305;
    const float yB = D - 400;

    // The big-win sprite goes in the middle of the view, over the panel.
    gameView()->add<BigWin>();
    Node& panel = addColorImage(*gameView(), kPanelColor, {W_WIDTH, W_HEIGHT}, {0, 0});

    // The background grows by half the height beyond 1136, and its centre is placed so that one
    // edge stays at -W_HEIGHT / 2 whatever its height.
    const Vec2 bgNative = stage()->assets().nativeSize("Images/bg");
    const float bgHeight = bgNative.y + (W_HEIGHT - 1136) * 0.5f;
    addImage(panel, "Images/bg", Image::Kind::Sliced, {bgNative.x, bgHeight},
             {0, bgHeight / 2 - W_HEIGHT / 2});

    mainButtons.info =
        NodeHandle(addButton(panel, "Images/bt_setting", {}, {W_WIDTH / 2 - 35, W_HEIGHT / 2 - 35},
                             [this] { OnSetting(); }));

    // The reel set is a component of the panel, so the handle kept for it is the panel's.
    auto& reels = panel.add<ReelSet>();
    reels.setStopSound(&sound_, stopSound);
    reelSet_ = NodeHandle(panel);
    // The windows stand at x -190, 0 and 190; being 170 wide, they leave gaps of 20. Each clips
    // its own reel node.
    for (int i = 0; i < REEL_COUNT; ++i) {
        Node& window = addImage(panel, "Images/reel", Image::Kind::Sliced, {170, 280},
                                {190.0f * static_cast<float>(i) - 190, yR}, "Panel");
        window.add<ClipRect>();
        Node& reelNode = window.addChild("Reel_0_" + std::to_string(i));
        reels.addReel(reelNode, i, spin_.reel()[i], spin_.reelIndex()[0][i]);
        reelNode.size = {200, 200};
    }
    // The covers are children of the panel, not of the windows, so the windows' ClipRect does not
    // cut them or their effects. At 190 wide they meet edge to edge.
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
    // Two handles refer to this one node, freeCredit_ and mainButtons.freeCredits; replacing the
    // button means setting both.
    Node& free = addButton(panel, "Images/bt_free", "Images/bt_free_on", {-230, yB},
                           [this] { OnFreeCredits(); });
    free.add<Blink>().startBlink("Images/bt_free_fire");
    freeCredit_ = NodeHandle(free);
    mainButtons.freeCredits = NodeHandle(free);

    Label& betShown = addDisplayLabels(betBox, "8", 40, TextAnchor::MiddleCenter, formatN0(spin_.bet()), "BET");
    Label& winShown = addDisplayLabels(winBox, "88,888", 120, TextAnchor::MiddleRight, formatN0(spin_.win()),
                                  "WINNINGS");
    // The text starts empty because the Number component added to this label's node is given the
    // credit. SetNumber comes before SetAudio, so the opening credit is set before the component
    // is handed its sound.
    Label& credits =
        addDisplayLabels(creditBox, "888,888,888", 210, TextAnchor::MiddleRight, "", "CREDITS");
    auto& creditShown = credits.node().add<Number>();
    creditShown.SetNumber(spin_.credit());
    creditShown.SetAudio(audioSource(), creditSound);
    // The handles are to the value labels' nodes, not to the boxes around them.
    betNumber_ = NodeHandle(betShown.node());
    winNumber_ = NodeHandle(winShown.node());
    creditNumber_ = NodeHandle(credits.node());
    InitSoundSwitch(panel);
}

// Without a reel set the result is an empty array, unlike the credits section, which gives null.
nlohmann::json Game::describeReels() const {
    const ReelSet* reels = reelSet();
    return reels ? reels->describe() : nlohmann::json::array();
}

void Game::OnSetting() {
    PlaySound(buttonSound, 1, 0);
    ShowInfoView();
}

}  // namespace plum
