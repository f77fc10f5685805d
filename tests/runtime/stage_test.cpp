#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_stage.h"

namespace plum {
namespace {

// Records every hook it receives into a shared journal.
class Recorder : public Component {
public:
    Recorder(std::vector<std::string>& journal, std::string tag)
        : journal_(journal), tag_(std::move(tag)) {}
    void onCreate() override { journal_.push_back(tag_ + ":create"); }
    void onStart() override { journal_.push_back(tag_ + ":start"); }
    void onFrame(float) override { journal_.push_back(tag_ + ":frame"); }
    void onFixedStep(float) override { ++fixedSteps; }
    void onPause(bool paused) override {
        journal_.push_back(tag_ + (paused ? ":pause" : ":resume"));
    }
    int fixedSteps = 0;

private:
    std::vector<std::string>& journal_;
    std::string tag_;
};

TEST(Stage, HooksRunInLifecycleOrder) {
    test::TestStage t;
    t.stage->setFixedStep(0.005);
    std::vector<std::string> journal;
    Node& n = t.stage->root().addChild("a");
    auto& rec = n.add<Recorder>(journal, "a");
    EXPECT_EQ(journal, (std::vector<std::string>{"a:create"}));
    t.stage->runTargetFrame();
    t.stage->pause(true);
    t.stage->pause(false);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a:create", "a:start", "a:frame", "a:pause", "a:resume"}));
    EXPECT_EQ(rec.fixedSteps, 3);  // 16.67 ms of a 60 Hz frame holds three 5 ms steps
}

TEST(Stage, ComponentOnDetachedNodeIsCreatedWhenAttached) {
    test::TestStage t;
    std::vector<std::string> journal;
    auto loose = std::make_unique<Node>("loose");
    loose->add<Recorder>(journal, "x");
    EXPECT_TRUE(journal.empty());
    t.stage->root().attach(std::move(loose));
    EXPECT_EQ(journal, (std::vector<std::string>{"x:create"}));
}

TEST(Stage, FixedStepsFollowGameTimeWithoutDrift) {
    test::TestStage t;
    t.stage->setFixedStep(0.005);
    std::vector<std::string> journal;
    auto& rec = t.stage->root().addChild().add<Recorder>(journal, "r");
    t.stage->startPending();
    for (int i = 0; i < 600; ++i) t.stage->runTargetFrame();  // ten seconds at 60 Hz
    EXPECT_EQ(t.stage->timeNs(), 10 * Stage::kNsPerSecond);
    EXPECT_EQ(rec.fixedSteps, 2000);
}

TEST(Stage, LongFrameIsCapped) {
    test::TestStage t;
    t.stage->setFixedStep(0.005);
    std::vector<std::string> journal;
    auto& rec = t.stage->root().addChild().add<Recorder>(journal, "r");
    t.stage->runFrame(5 * Stage::kNsPerSecond);
    EXPECT_EQ(t.stage->timeNs(), Stage::kMaxFrameNs);
    EXPECT_EQ(rec.fixedSteps, 20);  // 100 ms of 5 ms steps, not five seconds' worth
    t.stage->runFrame(5 * Stage::kNsPerSecond);
    EXPECT_EQ(rec.fixedSteps, 40);
}

// Destroys a sibling node while the stage walks its frame hooks.
class Destroyer : public Component {
public:
    void onFrame(float) override {
        if (victim) victim->destroy();
        victim = nullptr;
    }
    Node* victim = nullptr;
};

TEST(Stage, DestroyTakesEffectAfterTheWalk) {
    test::TestStage t;
    std::vector<std::string> journal;
    auto& killer = t.stage->root().addChild("killer").add<Destroyer>();
    Node& victim = t.stage->root().addChild("victim");
    victim.addChild("inner").add<Recorder>(journal, "inner");
    killer.victim = &victim;
    t.stage->startPending();
    journal.clear();
    t.stage->runTargetFrame();
    // The destroy came earlier in the same walk: the victim's hook was skipped.
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(t.stage->root().find("victim"), nullptr);
    EXPECT_EQ(t.stage->root().children().size(), 1u);
    journal.clear();
    t.stage->runTargetFrame();
    EXPECT_TRUE(journal.empty());
}

TEST(Stage, DestroyedNodeIsHiddenAtOnce) {
    test::TestStage t;
    Node& a = t.stage->root().addChild("a");
    Node& b = a.addChild("b");
    a.destroy();
    EXPECT_FALSE(b.alive());
    EXPECT_EQ(t.stage->root().find("b"), nullptr);
    EXPECT_EQ(t.stage->root().children().size(), 1u);  // freed only at the sweep
    t.stage->runTargetFrame();
    EXPECT_TRUE(t.stage->root().children().empty());
}

TEST(Node, LayoutComposesThroughParents) {
    test::TestStage t;
    Node& parent = t.stage->root().addChild("p");
    parent.position = {100, 50};
    parent.scale = {2, 2};
    Node& child = parent.addChild("c");
    child.position = {10, -5};
    child.size = {20, 10};
    EXPECT_EQ(child.worldCenter(), (Vec2{120, 40}));
    const Rect r = child.worldRect();
    EXPECT_FLOAT_EQ(r.left, 100);
    EXPECT_FLOAT_EQ(r.top, 50);
}

TEST(Node, PathsUseIndexesForUnnamedAndSharedNames) {
    test::TestStage t;
    Node& view = t.stage->root().addChild("GameView");
    Node& panel = view.addChild();
    panel.addChild("Panel");
    Node& second = panel.addChild("Panel");
    Node& reel = second.addChild("Reel_0_1");
    EXPECT_EQ(reel.path(), "GameView/#0/#1/Reel_0_1");
    EXPECT_EQ(view.find("Reel_0_1"), &reel);
}

TEST(Stage, TargetFramePacingFollowsRateChanges) {
    test::TestStage t;
    t.stage->setTargetFrameRate(30);
    for (int i = 0; i < 30; ++i) t.stage->runTargetFrame();
    EXPECT_EQ(t.stage->timeNs(), Stage::kNsPerSecond);
    t.stage->setTargetFrameRate(60);
    for (int i = 0; i < 60; ++i) t.stage->runTargetFrame();
    EXPECT_EQ(t.stage->timeNs(), 2 * Stage::kNsPerSecond);
}

}  // namespace
}  // namespace plum
