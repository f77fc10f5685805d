// The popup pattern of the view kit, and Escape pressing the topmost popup's close button.
#include <gtest/gtest.h>

#include "app/key_bindings.h"
#include "runtime/assets.h"
#include "support/case_name.h"
#include "support/game_fixture.h"
#include "ui/view_kit.h"

namespace plum {
namespace {

struct PopupCase {
    const char* what;
    const char* panelSprite;
    Vec2 panelSize;
    Vec2 closeInset;
    Vec2 closeAt;  // the close button's centre on the panel
};

struct PopupPattern : ::testing::TestWithParam<PopupCase> {};

// The free-credits and info screens' panels.
INSTANTIATE_TEST_SUITE_P(
    Screens, PopupPattern,
    ::testing::Values(
        PopupCase{"free_credits", "Images/popup_freecredits", {540, 850}, {7, 60}, {263, 365}},
        PopupCase{"info", "Images/popup_empty", {540, 740}, {7, 7}, {263, 363}}),
    test::caseName<PopupCase>);

TEST_P(PopupPattern, BuildsBackdropWaitingLabelRaisedPanelAndCloseInOrder) {
    const PopupCase& c = GetParam();
    test::GameFixture f(1, {1080, 2340, 420});  // a tall screen: a 140-unit banner reserve
    Game& g = f.game();
    int closes = 0;
    PopupParts handed;
    const PopupLayout layout{
        {g.W_WIDTH, g.W_HEIGHT}, g.BANNER_HEIGHT, c.panelSprite, c.panelSize, c.closeInset};
    const Popup p = addPopup(
        *g.infoView(), layout,
        [&](const PopupParts& parts) {
            ++closes;
            handed = parts;
        },
        g.stage()->modals());

    ASSERT_EQ(g.infoView()->children().back().get(), &p.backdrop);
    const Image* dim = p.backdrop.get<Image>();
    EXPECT_EQ(dim->sprite, "");
    EXPECT_EQ(dim->color, (Color{0, 0, 0, 0.5f}));
    EXPECT_EQ(p.backdrop.size, (Vec2{g.W_WIDTH, g.W_HEIGHT}));
    EXPECT_EQ(p.backdrop.position, (Vec2{0, 0}));

    ASSERT_EQ(p.backdrop.children().size(), 2u);
    EXPECT_EQ(p.backdrop.children()[0].get(), &p.waiting);
    EXPECT_EQ(p.backdrop.children()[1].get(), &p.panel);
    const Label* waiting = p.waiting.get<Label>();
    EXPECT_EQ(waiting->text, "Loading...");
    EXPECT_EQ(waiting->font, Game::COMMON_FONT);
    EXPECT_EQ(waiting->fontSize, 45);
    EXPECT_EQ(waiting->color, Color::rgb255(255, 255, 255));
    EXPECT_EQ(waiting->anchor, TextAnchor::MiddleCenter);
    EXPECT_EQ(p.waiting.size, (Vec2{400, 100}));
    EXPECT_EQ(p.waiting.position, (Vec2{0, 5}));

    const Image* panel = p.panel.get<Image>();
    EXPECT_EQ(panel->sprite, c.panelSprite);
    EXPECT_EQ(panel->kind, Image::Kind::Sliced);
    EXPECT_EQ(p.panel.size, c.panelSize);
    EXPECT_FLOAT_EQ(p.panel.position.y, 70);  // half of the 140-unit reserve
    EXPECT_EQ(p.panel.position.x, 0);

    ASSERT_EQ(p.panel.children().size(), 1u);
    EXPECT_EQ(p.panel.children()[0].get(), &p.closeButton);
    EXPECT_EQ(p.closeButton.get<Image>()->sprite, "Images/bt_close");
    EXPECT_EQ(p.closeButton.size, f.stage().assets().nativeSize("Images/bt_close"));
    EXPECT_GT(p.closeButton.size.x, 0);
    EXPECT_EQ(p.closeButton.position, c.closeAt);

    // A click on the close button runs the handler with the popup's parts; the popup is
    // registered for Escape.
    EXPECT_EQ(f.tapSprite("Images/bt_close"), &p.closeButton);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(handed.backdrop.get(), &p.backdrop);
    EXPECT_EQ(handed.waiting.get(), &p.waiting);
    EXPECT_EQ(handed.panel.get(), &p.panel);
    EXPECT_EQ(handed.closeButton.get(), &p.closeButton);
    EXPECT_EQ(g.stage()->modals().topmost(), &p.closeButton);

    // Once the popup is gone its parts read empty, for a close that outlives it.
    p.backdrop.destroy();
    f.run(0.05);
    EXPECT_FALSE(handed.backdrop);
    EXPECT_FALSE(handed.panel);
    EXPECT_FALSE(handed.closeButton);
}

struct Escape : ::testing::Test {
    test::GameFixture f;
    Game& g = f.game();
    std::vector<std::string> closed;

    // A popup under `parent` whose close destroys it, as the info view's does.
    Popup open(Node& parent, const std::string& name) {
        const PopupLayout layout{
            {g.W_WIDTH, g.W_HEIGHT}, g.BANNER_HEIGHT, "Images/popup_empty", {540, 740}, {7, 7}};
        return addPopup(
            parent, layout,
            [this, name](const PopupParts& popup) {
                closed.push_back(name);
                if (popup.backdrop) popup.backdrop->destroy();
            },
            g.stage()->modals());
    }
};

TEST_F(Escape, ClosesTheTopmostPopupOnlyThenTheNextThenNothing) {
    open(*g.gameView(), "first");
    open(*g.gameView(), "second");
    pressKey(g, Key::Escape);
    EXPECT_EQ(closed, (std::vector<std::string>{"second"}));
    pressKey(g, Key::Escape);
    EXPECT_EQ(closed, (std::vector<std::string>{"second", "first"}));
    f.run(0.1);  // the destroyed popups are freed
    pressKey(g, Key::Escape);
    EXPECT_EQ(closed.size(), 2u);
    EXPECT_FALSE(g.isSpinning);  // Escape never spins
}

TEST_F(Escape, TopmostIsTheOneDrawnOnTopThatIsShown) {
    // Opened first but drawn over the other: its container comes later in drawing order.
    Node& lower = g.gameView()->addChild("lower");
    Node& upper = g.gameView()->addChild("upper");
    open(upper, "over");
    open(lower, "under");
    pressKey(g, Key::Escape);
    EXPECT_EQ(closed, (std::vector<std::string>{"over"}));
    // A hidden popup is not open: Escape passes it by.
    Popup hidden = open(upper, "hidden");
    hidden.backdrop.active = false;
    pressKey(g, Key::Escape);
    EXPECT_EQ(closed, (std::vector<std::string>{"over", "under"}));
}

TEST_F(Escape, WithNoPopupDoesNothingAndSpinKeysSpin) {
    const int credit = g.credit;
    pressKey(g, Key::Escape);
    EXPECT_FALSE(g.isSpinning);
    EXPECT_EQ(g.credit, credit);
    for (Key key : {Key::Space, Key::Enter}) {
        ASSERT_TRUE(f.runUntilIdle());
        pressKey(g, key);
        EXPECT_TRUE(g.isSpinning);
    }
}

}  // namespace
}  // namespace plum
