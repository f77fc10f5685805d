#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/test_stage.h"

namespace plum {
namespace {

// Records every hook it receives into a shared journal.
class Recorder : public Component {
public:
    // The journal is held by reference, so hooks may run only while the test's vector exists.
    // Recorders can share one journal, and the tag tells their entries apart.
    Recorder(std::vector<std::string>& journal, std::string tag)
        : journal_(journal), tag_(std::move(tag)) {}
    void onCreate() override { journal_.push_back(tag_ + ":create"); }
    void onStart() override { journal_.push_back(tag_ + ":start"); }
    void onFrame(float) override { journal_.push_back(tag_ + ":frame"); }
    // Steps are counted and kept out of the journal, so that expected journals don't depend on the
    // step length.
    void onFixedStep(float) override { ++fixedSteps; }
    void onPause(bool paused) override {
        journal_.push_back(tag_ + (paused ? ":pause" : ":resume"));
    }
    int fixedSteps = 0;

private:
    std::vector<std::string>& journal_;
    std::string tag_;
};

// The node is already on the stage, so add() calls onCreate at once, while onStart waits for the
// first frame and comes before its onFrame. Pausing reaches the component without another frame.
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

// Pause hooks reach only components of nodes active in the tree, as frame hooks do: the
// hidden one misses the leaving, the one hidden under its parent misses the return.
TEST(Stage, PauseHooksSkipInactiveNodes) {
    test::TestStage t;
    std::vector<std::string> journal;
    Node& shown = t.stage->root().addChild("shown");
    shown.add<Recorder>(journal, "shown");
    Node& hidden = t.stage->root().addChild("hidden");
    hidden.add<Recorder>(journal, "hidden");
    Node& parent = t.stage->root().addChild("parent");
    parent.addChild("child").add<Recorder>(journal, "child");
    t.stage->runTargetFrame();
    journal.clear();

    hidden.active = false;
    t.stage->pause(true);
    hidden.active = true;
    parent.active = false;
    t.stage->pause(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"shown:pause", "child:pause", "shown:resume",
                                                 "hidden:resume"}));
}

TEST(Stage, ComponentOnDetachedNodeIsCreatedWhenAttached) {
    test::TestStage t;
    std::vector<std::string> journal;
    auto loose = std::make_unique<Node>("loose");
    // With no stage to belong to, the component gets no onCreate yet; attach() has to deliver it
    // for components that are already on the node.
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
    // A 60 Hz frame is not a whole number of nanoseconds. Cut to 16,666,666 ns each, 600 frames
    // would end 400 ns short of ten seconds and give 1999 steps, so the remainder has to be
    // carried.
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
    // The 4.9 s cut from the first frame are dropped, not owed: the second long frame again adds
    // just 20 steps.
    t.stage->runFrame(5 * Stage::kNsPerSecond);
    EXPECT_EQ(rec.fixedSteps, 40);
}

// Destroys a sibling node while the stage walks its frame hooks.
class Destroyer : public Component {
public:
    // The pointer is cleared after use because the node is freed at the end of this frame, and the
    // next call would otherwise reach freed memory.
    void onFrame(float) override {
        if (victim) victim->destroy();
        victim = nullptr;
    }
    Node* victim = nullptr;
};

TEST(Stage, DestroyTakesEffectAfterTheWalk) {
    test::TestStage t;
    std::vector<std::string> journal;
    // The killer is added before the victim so that the walk reaches its hook first. The recorder
    // sits one level below the victim to show that the whole subtree is skipped.
    auto& killer = t.stage->root().addChild("killer").add<Destroyer>();
    Node& victim = t.stage->root().addChild("victim");
    victim.addChild("inner").add<Recorder>(journal, "inner");
    killer.victim = &victim;
    t.stage->startPending();
    // Drops the create and start entries, so anything left after the frame must come from a frame
    // hook.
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
    // Only a was destroyed, yet b reads as dead too and can't be found by name. Both are freed in
    // the next frame, so neither reference may be used after it.
    EXPECT_FALSE(b.alive());
    EXPECT_EQ(t.stage->root().find("b"), nullptr);
    EXPECT_EQ(t.stage->root().children().size(), 1u);  // freed only at the sweep
    t.stage->runTargetFrame();
    EXPECT_TRUE(t.stage->root().children().empty());
}

// Changes the tree from inside its own hooks and routines, then keeps using its members, as
// a popup that closes itself does. The sanitizer build reads freed memory here if anything
// is freed before the walk ends.
class SelfRemover : public Component {
public:
    enum class How { RemoveComponent, DestroyNode, DetachNode };
    SelfRemover(How how, std::vector<std::string>& journal) : how_(how), journal_(journal) {}
    void onFrame(float) override {
        ++frames;
        if (how_ == How::RemoveComponent) node().remove(*this);
        if (how_ == How::DestroyNode) node().destroy();
        // detach() returns ownership, and nothing keeps it here: a non-null result would free the
        // node, and this component with it, in the middle of the hook. A refusal returns null and
        // leaves the node in place.
        if (how_ == How::DetachNode) detached = node().detach() != nullptr;
        journal_.push_back("frame " + std::to_string(frames));  // members after the change
    }
    int frames = 0;
    bool detached = false;

private:
    How how_;
    std::vector<std::string>& journal_;
};

TEST(Stage, ComponentThatRemovesItselfInItsHookIsFreedAfterTheWalk) {
    test::TestStage t;
    std::vector<std::string> journal;
    Node& n = t.stage->root().addChild("n");
    n.add<SelfRemover>(SelfRemover::How::RemoveComponent, journal);
    // Placed behind the self-removing component on the same node, so the walk has to continue
    // correctly past an entry removed under it.
    auto& later = n.add<Recorder>(journal, "later");
    t.stage->runTargetFrame();
    t.stage->runTargetFrame();
    // It ran once and wrote after removing itself; the next component still runs each frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"later:create", "later:start", "frame 1",
                                                 "later:frame", "later:frame"}));
    ASSERT_EQ(n.components().size(), 1u);
    EXPECT_EQ(n.components()[0].get(), &later);
}

TEST(Stage, NodeDestroyedFromItsOwnHookKeepsItsComponentUntilTheWalkEnds) {
    test::TestStage t;
    std::vector<std::string> journal;
    t.stage->root().addChild("n").add<SelfRemover>(SelfRemover::How::DestroyNode, journal);
    t.stage->runTargetFrame();
    t.stage->runTargetFrame();
    // A second entry after two frames would mean that a dead node still received hooks.
    EXPECT_EQ(journal, (std::vector<std::string>{"frame 1"}));
    EXPECT_TRUE(t.stage->root().children().empty());
}

#ifdef NDEBUG
// Release builds refuse the detach and carry on; debug builds stop at the assertion.
TEST(Stage, DetachFromInsideAHookIsRefused) {
    test::TestStage t;
    std::vector<std::string> journal;
    auto& self =
        t.stage->root().addChild("n").add<SelfRemover>(SelfRemover::How::DetachNode, journal);
    t.stage->runTargetFrame();
    EXPECT_FALSE(self.detached);
    EXPECT_EQ(t.stage->root().find("n"), &self.node());
}
#else
TEST(StageDeathTest, DetachFromInsideAHookAsserts) {
    // The threadsafe style runs the test afresh in a child process instead of only forking, which
    // matters when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The stage is built inside the statement, so it lives and dies in the child process. The
    // expected message is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(
        {
            test::TestStage t;
            std::vector<std::string> journal;
            t.stage->root().addChild("n").add<SelfRemover>(SelfRemover::How::DetachNode, journal);
            t.stage->runTargetFrame();
        },
        "destroy\\(\\) the node instead");
}
#endif

// Removes a component of another node from a routine, then touches its own members.
class RoutineRemover : public Component {
public:
    // The routine runs up to its wait right here, and victim is read only after the wait, so it
    // must be set by then.
    void onStart() override { startRoutine(removeLater()); }
    Routine removeLater() {
        co_await WaitSeconds{0.01};
        victim->node().remove(*victim);
        victim = nullptr;
        removed = true;
    }
    Component* victim = nullptr;
    bool removed = false;
};

TEST(Stage, ComponentRemovedFromARoutineGetsNoMoreHooks) {
    test::TestStage t;
    std::vector<std::string> journal;
    auto& remover = t.stage->root().addChild("r").add<RoutineRemover>();
    remover.victim = &t.stage->root().addChild("v").add<Recorder>(journal, "v");
    // The 10 ms wait is shorter than a 60 Hz frame, so the removal falls in the first frame's
    // routine pass, after that frame's hooks.
    t.run(0.1);
    EXPECT_TRUE(remover.removed);
    const auto frames = std::count(journal.begin(), journal.end(), "v:frame");
    EXPECT_EQ(frames, 1);  // the frame hook of the frame whose routine pass removed it
    EXPECT_TRUE(t.stage->root().find("v")->components().empty());
}

TEST(Node, LayoutComposesThroughParents) {
    test::TestStage t;
    Node& parent = t.stage->root().addChild("p");
    parent.position = {100, 50};
    parent.scale = {2, 2};
    Node& child = parent.addChild("c");
    child.position = {10, -5};
    child.size = {20, 10};
    // The parent's scale applies to offset and size: the centre is 100 + 2 * 10 = 120 and 50 - 2 *
    // 5 = 40. The 20 x 10 box becomes 40 x 20, so left is 120 - 20 = 100 and top is 40 + 10 = 50,
    // with y pointing up.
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
    // The root is left out of the path. The unnamed panel becomes #0, and the second of two
    // siblings called "Panel" becomes #1, since its name alone would be ambiguous.
    EXPECT_EQ(reel.path(), "GameView/#0/#1/Reel_0_1");
    EXPECT_EQ(view.find("Reel_0_1"), &reel);
}

TEST(Stage, TargetFramePacingFollowsRateChanges) {
    test::TestStage t;
    t.stage->setTargetFrameRate(30);
    for (int i = 0; i < 30; ++i) t.stage->runTargetFrame();
    EXPECT_EQ(t.stage->timeNs(), Stage::kNsPerSecond);
    t.stage->setTargetFrameRate(60);
    // Sixty frames cut to whole nanoseconds would lose 40 ns, so the exact total shows that pacing
    // carries the remainder after the rate change too.
    for (int i = 0; i < 60; ++i) t.stage->runTargetFrame();
    EXPECT_EQ(t.stage->timeNs(), 2 * Stage::kNsPerSecond);
}

}  // namespace
}  // namespace plum
