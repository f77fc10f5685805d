#include "runtime/routine.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/test_stage.h"

namespace plum {
namespace {

// Notes the game time at each step of its routines.
class Stepper : public Component {
public:
    std::vector<double> times;
    int chained = 0;

    Routine waitTwice(double first, double second) {
        times.push_back(stage()->time());
        co_await WaitSeconds{first};
        times.push_back(stage()->time());
        co_await WaitSeconds{second};
        times.push_back(stage()->time());
    }

    // Starts a fresh copy of itself after each wait, as repeating effects do.
    Routine chain(int remaining) {
        ++chained;
        if (remaining == 0) co_return;
        co_await WaitSeconds{0.5};
        startRoutine(chain(remaining - 1));
    }

    Routine waitFor(bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        times.push_back(stage()->time());
    }
};

TEST(Routine, RunsAtOnceThenResumesAfterItsWaits) {
    test::TestStage t;
    auto& s = t.stage->root().addChild().add<Stepper>();
    s.startRoutine(s.waitTwice(0.2, 0.4));
    ASSERT_EQ(s.times.size(), 1u);  // ran to its first wait before startRoutine returned
    t.run(1.0);
    ASSERT_EQ(s.times.size(), 3u);
    // Resumed in the first frame at or after each deadline (frames are 1/60 s).
    EXPECT_NEAR(s.times[1], 0.2, 1.0 / 60 + 1e-9);
    EXPECT_GE(s.times[1], 0.2 - 1e-9);
    EXPECT_GE(s.times[2] - s.times[1], 0.4 - 1e-9);
    EXPECT_LT(s.times[2] - s.times[1], 0.4 + 1.0 / 60 + 1e-9);
    EXPECT_EQ(t.stage->routines().count(), 0u);
}

TEST(Routine, ChainedRoutinesRunOnePerWait) {
    test::TestStage t;
    auto& s = t.stage->root().addChild().add<Stepper>();
    s.startRoutine(s.chain(3));
    EXPECT_EQ(s.chained, 1);
    t.run(0.51);
    EXPECT_EQ(s.chained, 2);  // a routine started in the pass waits for the next one
    t.run(1.2);
    EXPECT_EQ(s.chained, 4);
    EXPECT_EQ(t.stage->routines().count(), 0u);
}

TEST(Routine, DestroyingTheOwnerDropsItsRoutines) {
    test::TestStage t;
    Node& n = t.stage->root().addChild();
    auto& s = n.add<Stepper>();
    s.startRoutine(s.waitTwice(0.1, 0.1));
    EXPECT_EQ(t.stage->routines().count(), 1u);
    n.destroy();
    t.run(0.5);  // must not resume into the freed component
    EXPECT_EQ(t.stage->routines().count(), 0u);
}

// Counts every resumption into a counter that outlives it; waits no game time, so it is due
// in every routine pass.
class Ticker : public Component {
public:
    explicit Ticker(int& resumed) : resumed_(resumed) {}
    Routine tick() {
        for (;;) {
            co_await WaitSeconds{0};
            ++resumed_;
        }
    }

private:
    int& resumed_;
};

// Ends its target's life from one of its hooks, once armed.
class Killer : public Component {
public:
    enum class How { DestroyNode, DestroyParent, RemoveComponent, DestroyThenStartAnother };
    Killer(Node& target, How how, bool inFixedStep) : target_(target), how_(how), fixed_(inFixedStep) {}
    bool armed = false;
    void onFixedStep(float) override {
        if (fixed_) strike();
    }
    void onFrame(float) override {
        if (!fixed_) strike();
    }

private:
    void strike() {
        if (!armed) return;
        armed = false;
        switch (how_) {
        case How::DestroyNode: target_.destroy(); break;
        case How::DestroyParent: target_.parent()->destroy(); break;
        case How::RemoveComponent: target_.remove(*target_.get<Ticker>()); break;
        case How::DestroyThenStartAnother: {
            target_.destroy();
            auto& ticker = *target_.get<Ticker>();
            ticker.startRoutine(ticker.tick());
            break;
        }
        }
    }
    Node& target_;
    How how_;
    bool fixed_;
};

struct EndOfLife {
    const char* name;
    Killer::How how;
    bool inFixedStep;
};

void PrintTo(const EndOfLife& path, std::ostream* out) {
    *out << path.name;
}

class RoutineEndOfLife : public ::testing::TestWithParam<EndOfLife> {};

// Whichever way a routine's owner goes, in whichever hook of the frame, the routine is
// dropped at once: it never resumes again, not even in the routine pass of that frame.
TEST_P(RoutineEndOfLife, ARoutineNeverResumesAfterItsOwnerGoes) {
    test::TestStage t;
    t.stage->setFixedStep(0.005);  // every 60 Hz frame holds fixed steps
    Node& parent = t.stage->root().addChild("parent");
    Node& target = parent.addChild("target");
    int resumed = 0;
    auto& ticker = target.add<Ticker>(resumed);
    auto& killer = t.stage->root().addChild("killer").add<Killer>(target, GetParam().how,
                                                                   GetParam().inFixedStep);
    ticker.startRoutine(ticker.tick());
    t.run(0.1);
    ASSERT_GT(resumed, 0);
    const int before = resumed;
    killer.armed = true;
    t.stage->runTargetFrame();  // the frame in which it goes
    EXPECT_FALSE(killer.armed);
    EXPECT_EQ(resumed, before);
    EXPECT_EQ(t.stage->routines().count(), 0u);
    t.run(0.1);
    EXPECT_EQ(resumed, before);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RoutineEndOfLife,
    ::testing::Values(EndOfLife{"NodeDestroyedInAFrameHook", Killer::How::DestroyNode, false},
                      EndOfLife{"NodeDestroyedInAFixedStep", Killer::How::DestroyNode, true},
                      EndOfLife{"ParentDestroyedInAFrameHook", Killer::How::DestroyParent, false},
                      EndOfLife{"ComponentRemovedInAFrameHook", Killer::How::RemoveComponent,
                                false},
                      EndOfLife{"RoutineStartedOnANodeAlreadyDestroyed",
                                Killer::How::DestroyThenStartAnother, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Routine, WaitUntilPollsOncePerFrame) {
    test::TestStage t;
    auto& s = t.stage->root().addChild().add<Stepper>();
    bool ready = false;
    s.startRoutine(s.waitFor(&ready));
    t.run(0.5);
    EXPECT_TRUE(s.times.empty());
    ready = true;
    t.stage->runTargetFrame();
    ASSERT_EQ(s.times.size(), 1u);
}

}  // namespace
}  // namespace plum
