/*
 * Checks which node a pointer press or release reaches among overlapping boxes, and when the pair
 * counts as a click. Tests build a small tree under the stage root with the fixture's helpers,
 * then query the stage's pointer in the same coordinates. Later siblings lie in front of earlier
 * ones, so the order in which boxes are added decides what is hit.
 */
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

}  // namespace
}  // namespace plum
