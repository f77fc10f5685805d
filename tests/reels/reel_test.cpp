#include "reels/reel.h"

#include <gtest/gtest.h>

#include <string>

#include "game/rules/machine.h"
#include "reels/item.h"
#include "runtime/ui.h"
#include "support/test_stage.h"

namespace plum {
namespace {

std::vector<int> strip(int r) {
    return {rules::kStrips[r].begin(), rules::kStrips[r].end()};
}

struct LoneReel : ::testing::Test {
    test::TestStage t;
    Reel* reel = nullptr;
    std::vector<int> broke, stopped;  // rows still to run; one 1 per rest
    std::vector<std::int64_t> stoppedAtStep;
    std::int64_t steps = 0;

    void SetUp() override {
        t.stage->setFixedStep(0.005);
        Node& n = t.stage->root().addChild("Reel_0_1");
        reel = &n.add<Reel>();
        reel->initReel(0, 1, strip(1), 0);
        reel->onBroke = [this](int rowsToRun) { broke.push_back(rowsToRun); };
        reel->onStopped = [this] {
            stopped.push_back(1);
            stoppedAtStep.push_back(steps + 1);  // the step under way counts
        };
        t.stage->startPending();
    }
    // Advances exactly one fixed step of the reel.
    void step() {
        reel->onFixedStep(0.005f);
        ++steps;
    }
    float height(int listPosition) const { return reel->items[listPosition]->node().position.y; }
    int centreIndex() const { return reel->items[2]->index; }
};

TEST_F(LoneReel, InitPlacesTheShiftOnTheCentreRow) {
    EXPECT_EQ(reel->items.size(), 26u);
    EXPECT_EQ(reel->items[0]->index, 24);
    EXPECT_EQ(reel->items[1]->index, 25);
    EXPECT_EQ(reel->items[2]->index, 0);
    EXPECT_EQ(reel->items[25]->index, 23);
    EXPECT_FLOAT_EQ(height(0), -160);
    EXPECT_FLOAT_EQ(height(25), 1840);
    EXPECT_EQ(reel->items[2]->node().name(), "Reel_0_1_0");
    EXPECT_EQ(reel->items[2]->node().get<Image>()->sprite, "Images/item_1");
    EXPECT_FLOAT_EQ(reel->items[2]->node().scale.x, 0.95f);
}

TEST_F(LoneReel, StartsUpwardThenRunsRowsOfSixStepsAtFullSpeed) {
    reel->isSpinning = true;
    reel->speed = Reel::START_SPEED;
    reel->_stop = -1;
    float highest = height(2);
    int step0 = 0;
    while (reel->speed < Reel::FULL_SPEED) {
        step();
        highest = std::max(highest, height(2));
        ++step0;
        ASSERT_LT(step0, 1000);
    }
    EXPECT_NEAR(highest, 32, 2);  // the column first rises about 32 units
    // At full speed, count the steps between two wraps.
    int wrapsSeen = 0, stepsSinceWrap = 0;
    std::vector<int> rowSteps;
    int centre = centreIndex();
    for (int i = 0; i < 200; ++i) {
        step();
        ++stepsSinceWrap;
        if (centreIndex() != centre) {
            centre = centreIndex();
            if (++wrapsSeen > 1) rowSteps.push_back(stepsSinceWrap);
            stepsSinceWrap = 0;
        }
    }
    ASSERT_FALSE(rowSteps.empty());
    for (int n : rowSteps) EXPECT_EQ(n, 6);
}

struct StopCase {
    int d;  // rows to go when the stop is fixed
};

class ReelStop : public LoneReel, public ::testing::WithParamInterface<StopCase> {};

// Fixed steps of a reel are driven one by one; routines are resumed directly, so no frame
// moves the column between fixing the stop and counting.
TEST_P(ReelStop, ReportsRowsToGoAndRestsOnTheStop) {
    const int d = GetParam().d;
    reel->spinReel(0);
    t.stage->routines().resumeDue();
    ASSERT_TRUE(reel->isSpinning);
    for (int i = 0; i < 400; ++i) step();  // well into full speed
    const int target = (centreIndex() + d) % 26;
    reel->stopReel(0, target);
    t.stage->routines().resumeDue();
    ASSERT_EQ(broke, std::vector<int>{d});
    const std::int64_t fixedAt = steps;
    for (int i = 0; i < 500 && stopped.empty(); ++i) step();
    ASSERT_EQ(stopped, std::vector<int>{1});
    EXPECT_FALSE(reel->isSpinning);
    EXPECT_EQ(reel->_stop, -1);
    EXPECT_EQ(centreIndex(), target);
    for (int p = 0; p < 26; ++p) EXPECT_FLOAT_EQ(height(p), (p - 2) * Reel::ITEM_HEIGHT);
    // d = 0 snaps back on the next step; otherwise rows of 6 steps, the last two of 7.
    const std::int64_t taken = stoppedAtStep[0] - fixedAt;
    if (d == 0) {
        EXPECT_EQ(taken, 1);
    } else {
        EXPECT_GT(taken, 6 * (d - 1));
        EXPECT_LE(taken, 6 * d + 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ReelStop,
                         ::testing::Values(StopCase{0}, StopCase{1}, StopCase{2}, StopCase{3},
                                           StopCase{12}),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                             return std::to_string(info.param.d) + "_rows_to_go";
                         });

TEST_F(LoneReel, WithoutAStopItRunsOnAndTheLastTwoRowsSlowDown) {
    reel->spinReel(0);
    t.stage->routines().resumeDue();
    for (int i = 0; i < 2000; ++i) step();
    EXPECT_TRUE(reel->isSpinning);
    EXPECT_FLOAT_EQ(reel->speed, Reel::FULL_SPEED);
    reel->_stop = (centreIndex() + 2) % 26;
    step();
    EXPECT_LT(reel->speed, Reel::FULL_SPEED);  // decelerating toward the approach speed
}

// A stop two rows away fixed at the start: the reel never gets beyond the approach speed,
// which it reaches and holds until it rests.
TEST_F(LoneReel, FromLowSpeedTheLastTwoRowsRunAtTheApproachSpeed) {
    reel->spinReel(0);
    t.stage->routines().resumeDue();
    reel->stopReel(0, (centreIndex() + 2) % 26);
    t.stage->routines().resumeDue();
    ASSERT_EQ(broke, std::vector<int>{2});
    float fastest = reel->speed;
    for (int i = 0; i < 2000 && stopped.empty(); ++i) {
        step();
        fastest = std::max(fastest, reel->speed);
    }
    ASSERT_EQ(stopped, std::vector<int>{1});
    EXPECT_FLOAT_EQ(fastest, 160);  // 2 rows per second
    // Two rows of 80 units at 160 units/s (200 steps of 5 ms), plus the climb from the start
    // speed and the way back down from it (about 34 units).
    EXPECT_GT(steps, 240);
    EXPECT_LT(steps, 290);
}

TEST_F(LoneReel, FlashOnlyAtRestAndStoppedBySpinning) {
    reel->runEffect(1);
    Item* above = reel->items[3];
    EXPECT_TRUE(above->isRunningEffect);
    reel->runEffect(0);
    Item* centre = reel->items[2];
    reel->spinReel(0);
    t.stage->runTargetFrame();
    EXPECT_FALSE(centre->isRunningEffect);  // the start stops the centre cell's flash
    reel->runEffect(-1);
    EXPECT_FALSE(reel->items[1]->isRunningEffect);  // refused while spinning
}

TEST(ItemFlash, PulsesForHalfASecondAndRestoresTheScale) {
    test::TestStage t;
    Node& cell = t.stage->root().addChild("cell");
    cell.scale = {Item::REST_SCALE, Item::REST_SCALE};
    auto& item = cell.add<Item>();
    item.type = 2;
    t.stage->startPending();
    item.stopEffect();  // nothing running: the scale is left alone
    cell.scale = {0.5f, 0.5f};
    item.stopEffect();
    EXPECT_FLOAT_EQ(cell.scale.x, 0.5f);
    cell.scale = {Item::REST_SCALE, Item::REST_SCALE};

    item.runEffect();
    ASSERT_NE(item.cover, nullptr);
    EXPECT_EQ(item.cover->get<Image>()->sprite, "Images/item_2_on");
    float peak = 0;
    float peakAlpha = 0;
    for (int i = 0; i < 15; ++i) {
        t.stage->runTargetFrame();
        peak = std::max(peak, cell.scale.x);
        if (item.cover) peakAlpha = std::max(peakAlpha, item.cover->get<Image>()->color.a);
    }
    EXPECT_NEAR(peak, 1.0f, 0.01f);
    EXPECT_NEAR(peakAlpha, 0.7f, 0.02f);
    t.run(0.5);
    EXPECT_FALSE(item.isRunningEffect);
    EXPECT_EQ(cell.scale.x, Item::REST_SCALE);
    EXPECT_EQ(cell.children().size(), 0u);

    // A restart replaces the overlay and the timer.
    item.runEffect();
    t.run(0.2);
    Node* first = item.cover;
    item.runEffect();
    EXPECT_NE(item.cover, first);
    EXPECT_EQ(item.timerEffect, 0);
    EXPECT_FALSE(first->alive());
}

}  // namespace
}  // namespace plum
