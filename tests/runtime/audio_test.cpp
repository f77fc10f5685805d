/*
 * Checks when an AudioSource on a test stage turns play requests into recorded events, and what
 * RecordingAudio keeps of them. The source tests queue requests, let simulated time pass with
 * run(), then read the events back. The last test drives the recorder directly, without a stage,
 * to fill its bounded history.
 */
#include "runtime/audio.h"

#include <gtest/gtest.h>

#include "support/test_stage.h"

namespace plum {
namespace {

using Kind = RecordingAudio::Kind;

TEST(AudioSource, DelayedPlayWaitsInGameTimeAndReplacesTheClip) {
    test::TestStage t;
    auto& src = t.stage->root().addChild().add<AudioSource>();
    src.clip = {"Sounds/a"};
    src.playDelayed(0.5);
    src.clip = {"Sounds/b"};
    src.playDelayed(0.25);  // replaces the earlier request
    src.playOneShot({"Sounds/tick"}, 0.5f);
    t.run(1.0);
    std::vector<RecordingAudio::Event> clips;
    for (const auto& e : t.audio.events())
        if (e.kind == Kind::Clip) clips.push_back(e);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].clip, "Sounds/b");
    // 0.25 s is 15 frames at 60 Hz; the start may come no earlier and less than one frame late,
    // give or take a nanosecond of rounding.
    EXPECT_GE(clips[0].timeNs, 250'000'000);
    EXPECT_LT(clips[0].timeNs, 250'000'000 + Stage::kNsPerSecond / 60 + 1);
    EXPECT_EQ(t.audio.countOneShots("Sounds/tick"), 1);
}

TEST(AudioSource, StopCancelsAWaitingPlay) {
    test::TestStage t;
    auto& src = t.stage->root().addChild().add<AudioSource>();
    src.clip = {"Sounds/loop"};
    src.loop = true;
    src.playDelayed(0.2);
    src.stop();
    t.run(0.5);
    for (const auto& e : t.audio.events()) EXPECT_NE(e.kind, Kind::Clip);
}

TEST(RecordingAudio, KeepsTheLatestRequestsAndCountsOneShotsOverTheWholeRun) {
    RecordingAudio audio;
    // With K kept events this gives 3K + 5 one-shots and one stop, 3K + 6 events numbered from 0,
    // so the oldest one kept is number 2K + 6.
    const int requests = 3 * static_cast<int>(RecordingAudio::kKeptEvents) + 5;
    for (int i = 0; i < requests; ++i) audio.playOneShot(i, {"Sounds/tick"}, 1);
    audio.stopClip(-1);
    ASSERT_EQ(audio.events().size(), RecordingAudio::kKeptEvents);
    EXPECT_EQ(audio.events().back().kind, Kind::Stop);
    // Oldest first: the window starts where the earlier requests were let go.
    EXPECT_EQ(audio.events().front().source,
              requests + 1 - static_cast<int>(RecordingAudio::kKeptEvents));
    EXPECT_EQ(audio.countOneShots("Sounds/tick"), requests);
}

}  // namespace
}  // namespace plum
