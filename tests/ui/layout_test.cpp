/*
 * Checks the geometry of the main game screen against worked-out numbers, without comparing
 * images. Each test builds its own GameFixture, takes the first child of gameView as the main
 * panel, and finds nodes there by sprite or name. One parameterised suite varies the screen to
 * check frame size, banner reserve and row heights. The others use the default screen for fixed
 * positions, child order, display boxes and tap routing. Child order matters throughout, as it
 * decides both what is drawn on top and which label an index yields.
 */
#include <gtest/gtest.h>

#include "reels/blink.h"
#include "reels/effect.h"
#include "reels/number.h"
#include "reels/reel.h"
#include "support/case_name.h"
#include "support/game_fixture.h"

namespace plum {
namespace {

// Expected values are in layout units, with y measured up from the screen's centre. The screen is
// given as width and height in pixels, then dpi.
struct MetricsCase {
    const char* what;
    Screen screen;
    float wWidth, wHeight, banner;
    float yReels, yDisplays, yButtons;
};

class ScreenMetrics : public ::testing::TestWithParam<MetricsCase> {};

TEST_P(ScreenMetrics, FrameBannerAndRows) {
    const MetricsCase c = GetParam();
    test::GameFixture f(1, c.screen);
    const Game& g = f.game();
    // The table holds rounded figures, so exact equality would fail: 640 * 1920 / 1080 is
    // 1137.777..., written as 1137.78.
    EXPECT_NEAR(g.W_WIDTH, c.wWidth, 0.01);
    EXPECT_NEAR(g.W_HEIGHT, c.wHeight, 0.01);
    EXPECT_NEAR(g.BANNER_HEIGHT, c.banner, 0.01);
    EXPECT_NEAR(f.stage().cameraHalfHeight(), c.wHeight / 2, 0.01);
    EXPECT_EQ(f.stage().targetFrameRate(), 60);
    // A step of 0.005 s is 200 steps a second, so a frame at 60 per second spans a little over
    // three of them.
    EXPECT_DOUBLE_EQ(f.stage().fixedStepSeconds(), 0.005);
    EXPECT_EQ(f.stage().gravity(), (Vec2{0, 0}));
    // Every element of a row sits on it: reel panels, covers and payline; the three boxes;
    // the five buttons.
    Node& main = *f.game().gameView()->children().front();
    for (const auto& child : main.children()) {
        const Image* image = child->get<Image>();
        // A child without an Image gets an empty name, which matches none of the branches below
        // and so is not checked.
        const std::string sprite = image ? image->sprite : "";
        if (sprite == "Images/reel" || sprite == "Images/reel_cover" || sprite == "Images/line_0") {
            EXPECT_NEAR(child->position.y, c.yReels, 0.01) << sprite;
        } else if (sprite == "Images/number_bg") {
            EXPECT_NEAR(child->position.y, c.yDisplays, 0.01) << sprite;
        } else if (sprite == "Images/bt_setting" || sprite == "Images/bt_sound" ||
                   sprite == "Images/bt_help") {
            // The corner buttons: info at the top-right, sound mirroring it at the top-left.
            EXPECT_NEAR(child->position.y, c.wHeight / 2 - 35, 0.01) << sprite;
        } else if (sprite.rfind("Images/bt_", 0) == 0) {
            // rfind with position 0 is a prefix test. It has to come after the corner buttons,
            // which share the prefix but sit at the top: on the first screen they are at about
            // 533.9, while this row is at -408.
            EXPECT_NEAR(child->position.y, c.yButtons, 0.01) << sprite;
        }
    }
    const Node* info = test::GameFixture::findSprite(main, "Images/bt_setting");
    const Node* sound = test::GameFixture::findSprite(main, "Images/bt_sound");
    // Both pointers are dereferenced below, so a missing button has to end the test here.
    ASSERT_TRUE(info && sound);
    EXPECT_FLOAT_EQ(sound->position.x, -info->position.x);
    // The inset from the side is fixed while the frame widens: x is 285 in a 640-unit frame and
    // 391 in the 852-unit tablet frame.
    EXPECT_FLOAT_EQ(info->position.x, c.wWidth / 2 - 35);
    // The background grows by half the frame's height beyond 1136 units.
    const Node* bg = test::GameFixture::findSprite(main, "Images/bg");
    ASSERT_NE(bg, nullptr);
    const Vec2 native = f.stage().assets().nativeSize("Images/bg");
    // At 1386.67 units the frame is 250.67 taller than 1136, so the background gains about 125.33.
    // At exactly 1136 it keeps its native height.
    EXPECT_NEAR(bg->size.y, native.y + (c.wHeight - 1136) * 0.5f, 0.02);
    EXPECT_FLOAT_EQ(bg->size.x, native.x);
}

// Narrow screens keep 640 units of width and grow in height; the tablet keeps 1136 of height and
// widens to 1136 * 1536 / 2048 = 852. The banner is dp * dpi / 160 pixels turned into units: 50 dp
// at 480 dpi is 150 pixels, or 88.89 units on a 1920-pixel screen. Against the density zero row,
// which has the same height, those 88.89 units lift the reels by a sixth of that (14.8), the
// displays by a third (29.6) and the buttons by two thirds (59.3).
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenMetrics,
    ::testing::Values(
        MetricsCase{"tall phone 480 dpi",
                    {1080, 1920, 480},
                    640,
                    1137.78f,
                    88.89f,
                    -102.0f,
                    -309.0f,
                    -408.0f},
        MetricsCase{"taller phone 90 dp banner",
                    {1080, 2340, 420},
                    640,
                    1386.67f,
                    140.0f,
                    -114.22f,
                    -333.44f,
                    -456.89f},
        MetricsCase{"tablet wider than the frame",
                    {1536, 2048, 320},
                    852,
                    1136,
                    99.844f,
                    -100.026f,
                    -305.052f,
                    -400.104f},
        MetricsCase{"exactly the frame ratio",
                    {640, 1136, 160},
                    640,
                    1136,
                    90.0f,
                    -101.667f,
                    -308.333f,
                    -406.667f},
        MetricsCase{
            "density zero", {1080, 1920, 0}, 640, 1137.778f, 0.0f, -116.815f, -338.63f, -467.259f},
        // A 90 dp banner of 128 units eats into the layout: S < 0 moves every row up.
        MetricsCase{"banner eats into the layout",
                    {1080, 1920, 384},
                    640,
                    1137.778f,
                    128.0f,
                    -93.222f,
                    -291.444f,
                    -372.889f},
        // The 90 dp banner would exceed its limit, so the 50 dp one is taken.
        MetricsCase{"90 dp over its limit falls back to 50 dp",
                    {1080, 1920, 426},
                    640,
                    1137.778f,
                    78.889f,
                    -103.667f,
                    -312.333f,
                    -414.667f}),
    test::caseName<MetricsCase>);

TEST(GameView, ElementsSitWhereTheLayoutSays) {
    test::GameFixture f;
    Game& g = f.game();
    Node& panel = *g.gameView()->children().front();
    EXPECT_EQ(panel.size, (Vec2{g.W_WIDTH, g.W_HEIGHT}));
    EXPECT_EQ(panel.get<Image>()->color, Color::rgb255(21, 14, 45));

    auto sprite = [&](const char* s) { return test::GameFixture::findSprite(panel, s); };
    Node* bg = sprite("Images/bg");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->get<Image>()->kind, Image::Kind::Sliced);
    EXPECT_NEAR(bg->worldRect().bottom, -g.W_HEIGHT / 2, 0.01);  // on the screen's bottom edge

    Node* setting = sprite("Images/bt_setting");
    EXPECT_NEAR(setting->position.x, g.W_WIDTH / 2 - 35, 0.01);
    EXPECT_NEAR(setting->position.y, g.W_HEIGHT / 2 - 35, 0.01);
    EXPECT_EQ(setting->get<Button>()->feedback, Button::Feedback::Tint);

    // Centres are fixed and do not depend on the frame's width. Neighbours are 110 apart, except
    // for the spin button, which stands 120 from the next.
    const std::vector<std::pair<const char*, float>> buttons{{"Images/bt_spin", 220},
                                                             {"Images/bt_betmax", 100},
                                                             {"Images/bt_betone", -10},
                                                             {"Images/bt_leader", -120},
                                                             {"Images/bt_free", -230}};
    for (const auto& [s, x] : buttons) {
        Node* b = sprite(s);
        ASSERT_NE(b, nullptr) << s;
        EXPECT_FLOAT_EQ(b->position.x, x) << s;
        const Button* button = b->get<Button>();
        ASSERT_NE(button, nullptr);
        // The pressed look follows a naming rule, so Images/bt_spin needs an Images/bt_spin_on
        // beside it.
        EXPECT_EQ(button->pressedSprite, std::string(s) + "_on");
    }
    EXPECT_EQ(g.freeCredit(), sprite("Images/bt_free"));
    // The free-credit button is already blinking on a fresh start, before any input.
    EXPECT_TRUE(g.freeCredit()->get<Blink>()->isBlinking);

    for (int i = 0; i < 3; ++i) {
        Node* reelNode = panel.find("Reel_0_" + std::to_string(i));
        ASSERT_NE(reelNode, nullptr);
        // The reel is reached by its own name and the window through it, because all three windows
        // share the name "Panel".
        Node* window = reelNode->parent();
        EXPECT_EQ(window->name(), "Panel");
        EXPECT_NE(window->get<ClipRect>(), nullptr);
        EXPECT_EQ(window->size, (Vec2{170, 280}));
        // Window centres fall at -190, 0 and 190. At 170 wide, that leaves 20 units between
        // neighbours.
        EXPECT_FLOAT_EQ(window->position.x, 190.0f * i - 190);
        // The reel is 30 units wider than its window, so the ClipRect cuts 15 from each side if it
        // is centred.
        EXPECT_EQ(reelNode->size, (Vec2{200, 200}));
        EXPECT_EQ(g.reelAt(i), reelNode->get<Reel>());
        Node* cover = panel.find("ReelCover_0_" + std::to_string(i));
        ASSERT_NE(cover, nullptr);
        EXPECT_EQ(cover->size, (Vec2{190, 280}));
        EXPECT_NE(cover->get<Effect>(), nullptr);
    }
    Node* line = sprite("Images/line_0");
    EXPECT_EQ(line->scale, (Vec2{1.2f, 1.2f}));
    EXPECT_EQ(g.paylineImage(), line->get<Image>());

    // Drawing order: panels, then covers, then the payline over both.
    const auto& children = panel.children();
    // Gives a node's place among the panel's direct children. A node that is not one of them
    // yields children.size(), which is above every real index.
    auto indexOf = [&](const Node* n) {
        return std::find_if(children.begin(), children.end(),
                            [n](const auto& c) { return c.get() == n; }) -
               children.begin();
    };
    EXPECT_LT(indexOf(panel.find("Panel")), indexOf(panel.find("ReelCover_0_0")));
    EXPECT_LT(indexOf(panel.find("ReelCover_0_2")), indexOf(line));
}

TEST(GameView, DisplayBoxesHoldGhostValueAndCaption) {
    test::GameFixture f;
    Game& g = f.game();
    const Node& credits = g.creditNumber()->node();
    // The box has no accessor of its own here, so it is reached as the parent of the value label.
    const Node& box = *credits.parent();
    EXPECT_EQ(box.size, (Vec2{252, 56}));
    EXPECT_EQ(box.position.x, -150);
    // The indexes below rely on this count and order: ghost, value, caption.
    ASSERT_EQ(box.children().size(), 3u);
    const Label* ghost = box.children()[0]->get<Label>();
    EXPECT_EQ(ghost->text, "888,888,888");
    EXPECT_EQ(ghost->font, Game::NUMBER_FONT);
    EXPECT_EQ(ghost->anchor, TextAnchor::MiddleRight);
    EXPECT_EQ(credits.get<Label>()->text, "300");
    EXPECT_TRUE(credits.get<Label>()->outline.has_value());
    // If the label took hits, it would catch taps meant for the box under it; the tap test below
    // checks the same for the bet display.
    EXPECT_FALSE(credits.get<Label>()->hitTarget);
    const Node& caption = *box.children()[2];
    EXPECT_EQ(caption.get<Label>()->text, "CREDITS");
    EXPECT_EQ(caption.position, (Vec2{0, 40}));
    EXPECT_EQ(caption.get<Label>()->fontSize, 25);
    // The upper limit of best fit equals the normal size, so fitting can shrink the caption but
    // not enlarge it.
    EXPECT_EQ(caption.get<Label>()->bestFitMax, 25);
    EXPECT_EQ(g.betNumber()->node().parent()->size, (Vec2{64, 56}));
    EXPECT_EQ(g.winNumber()->node().parent()->size, (Vec2{150, 56}));
}

// x is the key that picks the box, while width is that of the digit labels and not of the box: the
// credits labels are 210 wide in a box of 252.
struct BoxCase {
    const char* what;
    float x, width;
    const char* ghost;
    TextAnchor anchor;
    const char* caption;
};

class DisplayBox : public ::testing::TestWithParam<BoxCase> {};

// Ghost digits behind the value, the value in red with its outline, the caption above.
TEST_P(DisplayBox, LabelsOfTheBox) {
    const BoxCase& c = GetParam();
    test::GameFixture f;
    const Node* box = nullptr;
    // The three boxes share one sprite, so only x tells them apart. Exact comparison works because
    // the positions are whole numbers, which a float holds exactly.
    for (const auto& child : f.game().gameView()->children().front()->children())
        if (child->get<Image>()->sprite == "Images/number_bg" && child->position.x == c.x)
            box = child.get();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->children().size(), 3u);
    const Node& ghost = *box->children()[0];
    const Node& value = *box->children()[1];
    const Node& caption = *box->children()[2];
    // Ghost and value must agree in font, size, anchor and place, or the lit digits would not line
    // up with the dim 8s behind them.
    for (const Node* digits : {&ghost, &value}) {
        const Label& l = *digits->get<Label>();
        EXPECT_EQ(l.font, Game::NUMBER_FONT);
        EXPECT_EQ(l.fontSize, 45);
        EXPECT_EQ(l.bestFitMax, 45);
        EXPECT_EQ(l.anchor, c.anchor);
        EXPECT_EQ(digits->size, (Vec2{c.width, 100}));
        EXPECT_EQ(digits->position, (Vec2{0, 5}));
    }
    EXPECT_EQ(ghost.get<Label>()->text, c.ghost);
    EXPECT_EQ(ghost.get<Label>()->color, Color::rgb255(100, 90, 90, 0.5f));
    EXPECT_FALSE(ghost.get<Label>()->outline.has_value());
    EXPECT_EQ(value.get<Label>()->color, Color::rgb255(255, 0, 0));
    ASSERT_TRUE(value.get<Label>()->outline.has_value());
    EXPECT_EQ(value.get<Label>()->outline->color, Color::rgb255(150, 0, 0));
    EXPECT_EQ(caption.get<Label>()->text, c.caption);
    EXPECT_EQ(caption.get<Label>()->font, Game::COMMON_FONT);
    // The caption's size is the same for all three boxes, so it extends past the narrow bet box,
    // which is only 64 wide.
    EXPECT_EQ(caption.size, (Vec2{200, 100}));
}

// The ghost text shows the digits a box is laid out for: one for the bet, five for winnings, nine
// for credits. The single bet digit is centred; the longer numbers are right-aligned, so their
// units digit stays in place as they grow.
INSTANTIATE_TEST_SUITE_P(
    Boxes, DisplayBox,
    ::testing::Values(BoxCase{"bet", 215, 40, "8", TextAnchor::MiddleCenter, "BET"},
                      BoxCase{"winnings", 80, 120, "88,888", TextAnchor::MiddleRight, "WINNINGS"},
                      BoxCase{"credits", -150, 210, "888,888,888", TextAnchor::MiddleRight,
                              "CREDITS"}),
    test::caseName<BoxCase>);

TEST(GameView, TapsReachButtonsThroughLabels) {
    test::GameFixture f;
    // The bet display's labels are transparent; the leaderboard button reaches its handler
    // (the service's screen it opens is closed again); the settings button plays its sound.
    EXPECT_EQ(f.stage().pointer().hitTest(f.game().betNumber()->node().worldCenter()),
              f.game().betNumber()->node().parent());
    f.tapSprite("Images/bt_leader");
    EXPECT_TRUE(f.app->log().contains("OnLeaderBoard"));
    ASSERT_NE(f.tapSprite("Images/bt_close"), nullptr);
    f.run(0.05);
    // Clearing after the earlier taps leaves only the settings tap to be counted below.
    f.audio->clear();
    Node* setting = f.tapSprite("Images/bt_setting");
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(f.audio->countOneShots("Sounds/button"), 1);
}

}  // namespace
}  // namespace plum
