#include <gtest/gtest.h>

#include "runtime/ui.h"
#include "support/test_stage.h"

namespace plum {
namespace {

struct Board : ::testing::Test {
    test::TestStage t;
    int clicks = 0;

    Node& box(Node& parent, const char* name, Vec2 pos, Vec2 size) {
        Node& n = parent.addChild(name);
        n.position = pos;
        n.size = size;
        n.add<Image>();
        return n;
    }
    // The Image from box() both makes the node hittable and shows the pressed sprite, so it has to
    // be there before target is set.
    Button& button(Node& parent, const char* name, Vec2 pos) {
        Node& n = box(parent, name, pos, {100, 50});
        auto& b = n.add<Button>();
        b.target = n.get<Image>();
        b.feedback = Button::Feedback::SpriteSwap;
        b.pressedSprite = "Images/pressed";
        b.addListener([this] { ++clicks; });
        return b;
    }
};

TEST_F(Board, ClickNeedsPressAndReleaseOnTheSameButton) {
    Node& panel = box(t.stage->root(), "panel", {0, 0}, {640, 1136});
    Button& b = button(panel, "spin", {200, -400});
    button(panel, "other", {0, -400});
    EXPECT_EQ(t.stage->pointer().press({200, -400}), &b.node());
    EXPECT_EQ(b.target->shownSprite(), "Images/pressed");
    // Boxes are centred on their position: this button spans x 150 to 250 and y -425 to -375, so a
    // release at (205, -395) is still on it.
    EXPECT_EQ(t.stage->pointer().release({205, -395}), &b.node());
    EXPECT_EQ(b.target->shownSprite(), "");
    EXPECT_EQ(clicks, 1);
    // Pressed on one button, released on another: no click, and the press ends.
    t.stage->pointer().press({200, -400});
    EXPECT_EQ(t.stage->pointer().release({0, -400}), nullptr);
    EXPECT_FALSE(b.held());
    EXPECT_EQ(clicks, 1);
}

TEST_F(Board, CoveredButtonIsNotHitAndLabelsLetHitsThrough) {
    Node& panel = box(t.stage->root(), "panel", {0, 0}, {640, 1136});
    Button& b = button(panel, "spin", {0, 0});
    Node& label = panel.addChild("caption");
    label.size = {300, 300};
    label.add<Label>().hitTarget = false;
    EXPECT_EQ(t.stage->pointer().hitTest({0, 0}), &b.node());
    Node& cover = box(panel, "cover", {0, 0}, {300, 300});
    EXPECT_EQ(t.stage->pointer().hitTest({0, 0}), &cover);
    cover.active = false;
    EXPECT_EQ(t.stage->pointer().hitTest({0, 0}), &b.node());
    // A cover whose image is switched off lets hits through while its node stays active.
    cover.active = true;
    cover.get<Image>()->enabled = false;
    EXPECT_EQ(t.stage->pointer().hitTest({0, 0}), &b.node());
}

TEST_F(Board, ClipPanelHidesWhatLiesOutside) {
    Node& clip = box(t.stage->root(), "clip", {0, 0}, {100, 100});
    clip.add<ClipRect>();
    Node& inner = box(clip, "inner", {0, 200}, {50, 50});
    // The inner box spans y 175 to 225 but its clipping parent ends at y 50, so the point is in
    // one and not the other. At (0, 40) it is in both.
    EXPECT_EQ(t.stage->pointer().hitTest({0, 200}), nullptr);
    inner.position = {0, 40};
    EXPECT_EQ(t.stage->pointer().hitTest({0, 40}), &inner);
}

// Finger-sized targets: a small button takes presses over the minimum around its centre,
// the nearer of two neighbours wins where the grown areas meet, a button hit itself beats
// another's grown area, and what is drawn over a button (a popup's backdrop) keeps its
// grown area from reaching through.
TEST_F(Board, MinimumTargetGrowsSmallButtonsUnderNothingDrawnAbove) {
    Node& panel = box(t.stage->root(), "panel", {0, 0}, {640, 1136});
    Button& left = button(panel, "left", {0, 0});      // 100 x 50: x -50..50, y -25..25
    Button& right = button(panel, "right", {110, 0});  // x 60..160
    EXPECT_EQ(t.stage->pointer().hitTest({0, 40}), &panel);  // no minimum: the picture only
    t.stage->pointer().setMinimumTarget(120);
    struct Case {
        Vec2 p;
        Node* expected;
    };
    const Case cases[] = {
        {{0, 58}, &left.node()},    // above the 50-high picture, inside the 120 square
        {{0, -58}, &left.node()},
        {{0, 62}, &panel},          // beyond it
        {{-60, 55}, &left.node()},  // a corner of the grown area
        {{54, 0}, &left.node()},    // where both grown areas reach, nearer the left centre
        {{57, 0}, &right.node()},   // nearer the right one
        {{60, 0}, &right.node()},   // on the right picture itself
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.stage->pointer().hitTest(c.p), c.expected) << c.p.x << ", " << c.p.y;

    EXPECT_EQ(t.stage->pointer().press({0, 58}), &left.node());
    EXPECT_EQ(t.stage->pointer().release({0, 58}), &left.node());
    EXPECT_EQ(clicks, 1);

    // A backdrop over the panel: its own hits win over the buttons' grown areas below it,
    // and a button on the backdrop grows again.
    Node& backdrop = box(t.stage->root(), "backdrop", {0, 0}, {640, 1136});
    EXPECT_EQ(t.stage->pointer().hitTest({0, 58}), &backdrop);
    Button& close = button(backdrop, "close", {0, 300});
    EXPECT_EQ(t.stage->pointer().hitTest({0, 344}), &close.node());
    // A button that cannot be pressed takes nothing beyond its picture.
    close.interactable = false;
    EXPECT_EQ(t.stage->pointer().hitTest({0, 344}), &backdrop);
}

TEST_F(Board, ReleaseAfterTheButtonWasDestroyedIsSafe) {
    Button& b = button(t.stage->root(), "spin", {0, 0});
    t.stage->pointer().press({0, 0});
    b.node().destroy();
    // This frame frees the node while the press is still open. From here on b dangles and must not
    // be read, and the release has to find no button.
    t.stage->runTargetFrame();
    EXPECT_EQ(t.stage->pointer().release({0, 0}), nullptr);
    EXPECT_EQ(clicks, 0);
}

// The look a player sees: a hovered button's picture grows, a held one shrinks (and swaps or
// darkens as before), a covered or disabled one does not grow; a popup that opens under a
// still mouse takes the hover from the button below.
TEST_F(Board, HoverAndHoldShowOnTheButtonsPicture) {
    Node& panel = box(t.stage->root(), "panel", {0, 0}, {640, 1136});
    Button& b = button(panel, "spin", {200, -400});
    Button& other = button(panel, "other", {0, -400});
    PointerInput& pointer = t.stage->pointer();
    pointer.hover(Vec2{200, -400});
    EXPECT_EQ(b.target->lookScale, Button::kHoverScale);
    EXPECT_EQ(other.target->lookScale, 1);
    pointer.press({200, -400});
    EXPECT_EQ(b.target->lookScale, Button::kHeldScale);
    pointer.release({200, -400});
    EXPECT_EQ(b.target->lookScale, Button::kHoverScale);  // the mouse is still over it
    pointer.hover(Vec2{0, -400});
    EXPECT_EQ(b.target->lookScale, 1);
    EXPECT_EQ(other.target->lookScale, Button::kHoverScale);
    pointer.hover(std::nullopt);  // out of the window
    EXPECT_EQ(other.target->lookScale, 1);

    pointer.hover(Vec2{200, -400});
    box(panel, "popup", {0, 0}, {640, 1136});
    pointer.hover(Vec2{200, -400});
    EXPECT_EQ(b.target->lookScale, 1);

    Button& disabled = button(t.stage->root(), "disabled", {0, 400});
    disabled.interactable = false;
    pointer.hover(Vec2{0, 400});
    EXPECT_EQ(disabled.target->lookScale, 1);
    EXPECT_EQ(clicks, 1);
}

// A key's press shows the pressed look for a moment, clicks once, and lets go by itself.
TEST_F(Board, AKeyPressShowsThePressedLookForAMoment) {
    Button& b = button(t.stage->root(), "spin", {0, 0});
    t.stage->runTargetFrame();
    b.pressByKey();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b.target->shownSprite(), "Images/pressed");
    EXPECT_EQ(b.target->lookScale, Button::kHeldScale);
    for (int i = 0; i < 3; ++i) t.stage->runTargetFrame();  // 50 ms at 60 frames a second
    EXPECT_TRUE(b.held());
    for (int i = 0; i < 10; ++i) t.stage->runTargetFrame();
    EXPECT_FALSE(b.held());
    EXPECT_EQ(b.target->shownSprite(), "");
    EXPECT_EQ(b.target->lookScale, 1);
    EXPECT_EQ(clicks, 1);
    b.interactable = false;
    b.pressByKey();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b.held());
}

}  // namespace
}  // namespace plum
