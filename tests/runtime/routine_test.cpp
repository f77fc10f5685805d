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
