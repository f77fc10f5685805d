/*
 * Checks the grouping of digits and the count-up of a displayed number. The fixture puts the
 * label, the number and its audio source on one node, and the tests call onFixedStep by hand, so a
 * count advances by an exact number of steps without any stage frame. Arrival is seen through the
 * callback counter, the label text and the recorded sounds.
 */
#include "reels/number.h"

#include <gtest/gtest.h>

#include "runtime/ui.h"
#include "support/test_stage.h"

namespace plum {
namespace {

TEST(FormatN0, GroupsThousands) {
    // INT64_MIN has no positive counterpart in 64 bits, so formatting by plain negation would
    // overflow on it.
    const std::vector<std::pair<std::int64_t, std::string>> cases{
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {-5, "-5"},
        {-1234, "-1,234"},
        {INT64_MIN, "-9,223,372,036,854,775,808"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(formatN0(value), text) << value;
}

struct Counter : ::testing::Test {
    test::TestStage t;
    Number* number = nullptr;
    Label* label = nullptr;
    AudioSource* source = nullptr;
    int calls = 0;

    void SetUp() override {
        t.stage->setFixedStep(0.005);
        Node& n = t.stage->root().addChild("credits");
        label = &n.add<Label>();
        number = &n.add<Number>();
        source = &n.add<AudioSource>();
        number->SetAudio(source, {"Sounds/credit"});
        t.stage->startPending();
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) number->onFixedStep(0.005f);
    }
    // Fixed steps until the callback, starting from a tick boundary.
    int stepsToArrive(std::int64_t from, std::int64_t to) {
        // Clears the tick phase left by earlier steps, which would otherwise shorten the first
        // tick.
        number->timer = 0;
        number->SetNumber(from);
        number->SetNumberWithAnimation(to, [this] { ++calls; });
        int steps = 0;
        while (calls == 0 && steps < 100000) {
            step();
            ++steps;
        }
        return steps;
    }
};

TEST_F(Counter, CountUpDurationsFollowTheStepSizes) {
    // A win of 80 in 6.0 s, 1000 in 8.6 s, 5000 in 9.8 s: 20 fixed steps of 5 ms per tick.
    EXPECT_EQ(stepsToArrive(300, 380), 60 * 20);
    // The loop in stepsToArrive ends once calls is not 0, so it must be cleared before each
    // further count.
    calls = 0;
    EXPECT_EQ(stepsToArrive(0, 1000), 86 * 20);
    calls = 0;
    EXPECT_EQ(stepsToArrive(7, 5007), 98 * 20);
    EXPECT_EQ(label->text, "5,007");
    EXPECT_EQ(calls, 1);
}

TEST_F(Counter, FirstTickComesOnTheNextBoundaryWithOneSoundEach) {
    step(7);  // the phase runs from creation, counting or not
    number->SetNumber(10);
    number->SetNumberWithAnimation(11, [this] { ++calls; });
    // 7 + 12 = 19 steps, one short of a tick: setting a number or a target does not restart the
    // phase.
    step(12);
    EXPECT_EQ(calls, 0);
    step(1);  // the 20th step since creation
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(label->text, "11");
    EXPECT_EQ(t.audio.countOneShots("Sounds/credit"), 1);
    step(100);
    EXPECT_EQ(calls, 1);  // the callback stays, but a count fires it only on arrival
}

TEST_F(Counter, NoCountWithoutATargetAbove) {
    number->SetNumber(500);
    number->SetNumberWithAnimation(500, [this] { ++calls; });
    step(100);
    // A target below the current value is shown at once, with no count, callback or sound.
    number->SetNumberWithAnimation(200, [this] { ++calls; });
    EXPECT_EQ(label->text, "200");
    step(100);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(t.audio.countOneShots("Sounds/credit"), 0);
}

TEST_F(Counter, SetNumberEndsACountWithoutTheCallback) {
    number->SetNumber(0);
    number->SetNumberWithAnimation(80, [this] { ++calls; });
    step(200);
    number->SetNumber(1000);
    // 100 ticks, more than the 60 that the whole count to 80 takes, so a surviving count would
    // have arrived.
    step(2000);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(number->_current, 1000);
}


TEST_F(Counter, ASecondTargetReplacesTheFirstCallback) {
    int first = 0;
    number->SetNumber(0);
    number->SetNumberWithAnimation(60, [&first] { ++first; });
    // 10 ticks leave the count short of 60, so the new target takes over midway.
    step(200);
    number->SetNumberWithAnimation(70, [this] { ++calls; });
    step(5000);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(number->_current, 70);
}

TEST_F(Counter, SilentWithoutASource) {
    number->SetAudio(nullptr, {"Sounds/credit"});
    number->SetNumber(0);
    number->SetNumberWithAnimation(5, [this] { ++calls; });
    step(200);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t.audio.countOneShots("Sounds/credit"), 0);
}

}  // namespace
}  // namespace plum
