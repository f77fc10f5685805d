#include "runtime/background_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace plum {
namespace {

using namespace std::chrono_literals;
using Mode = BackgroundWork::Mode;

// Pumps until `done` holds, as frames would; false after two seconds.
template <class Condition>
bool pumpUntil(ServicePump& pump, Condition done) {
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        pump.pump();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

struct ModeCase {
    const char* what;
    Mode mode;
    bool offMain;  // the job runs on another thread
};

class Work : public ::testing::TestWithParam<ModeCase> {};

INSTANTIATE_TEST_SUITE_P(
    Modes, Work,
    ::testing::Values(ModeCase{"own_thread", Mode::OwnThread, BackgroundWork::kHasThreads},
                      ModeCase{"main_thread", Mode::MainThread, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_P(Work, RunsJobsInOrderAndAnswersOnTheMainThreadInALaterPump) {
    ServicePump pump;
    BackgroundWork work(pump, GetParam().mode);
    const auto main = std::this_thread::get_id();
    std::vector<int> answers;
    std::vector<bool> ranOffMain;
    for (int i = 0; i < 5; ++i)
        work.run(
            [i, main] { return std::make_pair(i, std::this_thread::get_id() != main); },
            [&, main](std::pair<int, bool> result) {
                EXPECT_EQ(std::this_thread::get_id(), main);
                answers.push_back(result.first);
                ranOffMain.push_back(result.second);
            });
    EXPECT_TRUE(answers.empty()) << "never before run returns";
    ASSERT_TRUE(pumpUntil(pump, [&] { return answers.size() == 5; }));
    EXPECT_EQ(answers, (std::vector<int>{0, 1, 2, 3, 4}));
    for (bool off : ranOffMain) EXPECT_EQ(off, GetParam().offMain);
    EXPECT_EQ(work.unfinished(), 0u);
}

TEST(Work, AJobUnderWayOnItsOwnThreadDoesNotHoldUpThePump) {
    if (!BackgroundWork::kHasThreads) GTEST_SKIP() << "this build has no threads";
    ServicePump pump;
    BackgroundWork work(pump, Mode::OwnThread);
    std::atomic<bool> release{false};
    bool answered = false;
    work.run(
        [&] {
            while (!release) std::this_thread::sleep_for(1ms);
            return 1;
        },
        [&](int) { answered = true; });
    const auto before = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 20; ++frame) pump.pump();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 200ms);
    EXPECT_FALSE(answered);
    EXPECT_EQ(work.unfinished(), 1u);
    release = true;
    EXPECT_TRUE(pumpUntil(pump, [&] { return answered; }));
}

// A job may be keeping a picture: the program's end lets the job under way finish, drops
// the jobs not yet started (a quit never waits for a queue of pictures), and no answer
// reaches a caller that may be gone.
TEST_P(Work, DestructionFinishesTheJobUnderWayDropsTheRestAndAnswersNothing) {
    ServicePump pump;
    std::atomic<int> ran{0};
    std::atomic<bool> started{false};
    int answered = 0;
    {
        BackgroundWork work(pump, GetParam().mode);
        work.run(
            [&] {
                started = true;
                std::this_thread::sleep_for(20ms);
                return ++ran;
            },
            [&](int) { ++answered; });
        for (int i = 0; i < 3; ++i) work.run([&] { return ++ran; }, [&](int) { ++answered; });
        // On its own thread the first job is under way; on the main thread nothing runs
        // before the pump.
        if (GetParam().offMain)
            while (!started) std::this_thread::sleep_for(1ms);
    }
    pump.pump();
    pump.pump();
    EXPECT_EQ(ran, GetParam().offMain ? 1 : 0);
    EXPECT_EQ(answered, 0);
}

}  // namespace
}  // namespace plum
