// The reel set on its own: three reels on a test stage, no controller.
#include "reels/reel_set.h"

#include <gtest/gtest.h>

#include "game/rules/machine.h"
#include "platform/headless/recording_audio.h"
#include "reels/item.h"
#include "reels/reel.h"
#include "runtime/sound_player.h"
#include "support/test_stage.h"

namespace plum {
namespace {

// Holds three reels under one panel; rested collects reel numbers in the order in which their
// rests are reported.
struct ThreeReels : ::testing::Test {
    test::TestStage t;
    ReelSet* set = nullptr;
    SoundPlayer sound;
    std::vector<int> rested;

    void SetUp() override {
        t.stage->setFixedStep(0.005);
        Node& panel = t.stage->root().addChild("Panel");
        set = &panel.add<ReelSet>();
        sound.attach(panel.add<AudioSource>());
        // The set gets the player's address, so a test can switch the sound off after this and
        // still silence the stop click.
        set->setStopSound(&sound, SoundClip{"Sounds/stop"});
        for (int i = 0; i < 3; ++i) {
            const std::vector<int> strip(rules::kStrips[i].begin(), rules::kStrips[i].end());
            // The last argument puts stop 0 of the strip on the centre row at the start.
            set->addReel(panel.addChild("Reel_0_" + std::to_string(i)), i, strip, 0);
        }
        t.stage->startPending();
    }
};

TEST_F(ThreeReels, StopOnTheirStopsLeftToRightAndReportEachRestOnce) {
    const std::array<int, 3> stops{5, 17, 24};
    set->spin(stops, [this](int reel) { rested.push_back(reel); });
    EXPECT_TRUE(set->moving());
    // The cap of 1200 frames keeps a reel that never rests from hanging the test; the assertion
    // after the loop then fails.
    for (int i = 0; i < 60 * 20 && set->moving(); ++i) t.stage->runTargetFrame();
    ASSERT_FALSE(set->moving());
    EXPECT_EQ(rested, (std::vector<int>{0, 1, 2}));
    for (int i = 0; i < 3; ++i) {
        // items[2] is the centre row, so its index is the stop the reel rests on, such as 5 for
        // reel 0.
        EXPECT_EQ(set->reel(i)->items[2]->index, stops[static_cast<std::size_t>(i)]);
        EXPECT_FALSE(set->reel(i)->isSpinning);
    }
    EXPECT_EQ(t.audio.countOneShots("Sounds/stop"), 3);
    t.run(1);
    EXPECT_EQ(rested.size(), 3u) << "no report after the last rest";
}

TEST_F(ThreeReels, TheStopClickFollowsTheSoundSwitch) {
    sound.setOn(false);
    set->spin({1, 2, 3}, [](int) {});
    for (int i = 0; i < 60 * 20 && set->moving(); ++i) t.stage->runTargetFrame();
    ASSERT_FALSE(set->moving());
    EXPECT_EQ(t.audio.countOneShots("Sounds/stop"), 0);
}

}  // namespace
}  // namespace plum
