/*
 * Pins the order of work inside one stage frame: pollers, then posted callbacks, then frame hooks,
 * then waiting routines. The fixture puts one Listener on the stage, and the listener and the
 * posted answers write to the same event list, so a single comparison shows how they interleave.
 * Callbacks are posted between frames and run only when the next frame pumps them.
 */
#include "runtime/service_pump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_stage.h"

namespace plum {
namespace {

// Writes down, per frame, when its hooks and its routine ran and what the services said.
class Listener : public Component {
public:
    std::vector<std::string>* events = nullptr;
    bool answered = false;

    void onFrame(float) override {
        events->push_back("frame " + std::to_string(stage()->frameCount()) +
                          (answered ? " answered" : ""));
    }
    // The condition is checked in the routine pass, after the hooks, so an answer pumped at the
    // start of a frame resumes the routine in that same frame.
    Routine awaitAnswer() {
        co_await WaitUntil{[this] { return answered; }};
        events->push_back("routine resumed in frame " + std::to_string(stage()->frameCount()));
    }
};

struct ServicePumpTest : ::testing::Test {
    test::TestStage t;
    std::vector<std::string> events;
    Listener* listener = nullptr;

    void SetUp() override {
        listener = &t.stage->root().addChild("listener").add<Listener>();
        listener->events = &events;
        t.stage->startPending();
    }
    // Posts an answer between frames, as a service thread would.
    void answer() {
        // The frame count is read when the callback runs, not when it is posted: posted after
        // frame 1, it reports frame 2.
        t.stage->servicePump().post([this] {
            events.push_back("answer delivered in frame " + std::to_string(t.stage->frameCount()));
            listener->answered = true;
        });
    }
};

TEST_F(ServicePumpTest, AnswersArriveBeforeTheHooksAndTheAwaitingRoutineResumesThatFrame) {
    listener->startRoutine(listener->awaitAnswer());
    t.stage->runTargetFrame();
    answer();
    t.stage->runTargetFrame();
    t.stage->runTargetFrame();
    EXPECT_EQ(events, (std::vector<std::string>{"frame 1", "answer delivered in frame 2",
                                                "frame 2 answered", "routine resumed in frame 2",
                                                "frame 3 answered"}));
}

TEST_F(ServicePumpTest, ACallbackPostedWhilePumpingWaitsForTheNextFrame) {
    ServicePump& pump = t.stage->servicePump();
    std::vector<std::int64_t> frames;
    // The inner post happens during frame 1's pump and must stay queued until frame 2; otherwise a
    // callback that reposts itself would keep the pump from ending. Both lambdas capture locals by
    // reference, so they have to run before the test returns.
    pump.post([&] {
        frames.push_back(t.stage->frameCount());
        pump.post([&] { frames.push_back(t.stage->frameCount()); });
    });
    t.stage->runTargetFrame();
    EXPECT_EQ(frames, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(pump.pending(), 1u);
    t.stage->runTargetFrame();
    EXPECT_EQ(frames, (std::vector<std::int64_t>{1, 2}));
}

TEST_F(ServicePumpTest, PollersRunEveryFrameBeforeThePostedCallbacks) {
    ServicePump& pump = t.stage->servicePump();
    std::vector<std::string> order;
    // The size is 1 only right after the first "poll" is added. At the second poll it is 3, so
    // "done" is posted once.
    pump.addPoller([&] {
        order.push_back("poll");
        // A transfer that finished in this poll delivers in the same pump.
        if (order.size() == 1) pump.post([&] { order.push_back("done"); });
    });
    t.stage->runTargetFrame();
    t.stage->runTargetFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"poll", "done", "poll"}));
}

TEST_F(ServicePumpTest, ACallbackMayDestroyNodesSafely) {
    Node& doomed = t.stage->root().addChild("doomed");
    // The node dies before the hooks of the same frame are walked, so the walk has to cope with a
    // tree that has just changed.
    t.stage->servicePump().post([&doomed] { doomed.destroy(); });
    t.stage->runTargetFrame();
    EXPECT_EQ(t.stage->root().find("doomed"), nullptr);
    EXPECT_EQ(events.size(), 1u);  // the listener's frame hook still ran
}

}  // namespace
}  // namespace plum
