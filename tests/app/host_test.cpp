// The host's events and abilities as a whole game meets them: going to the background pauses
// once, whatever mix of the host's signals says so (a tab hidden and then closed), nothing
// acts after leaving, and where the host copies files somewhere lasting, every store's
// write is copied through the frame's commit and a quiet frame copies nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/game_fixture.h"

namespace plum {
namespace {

struct HostEventsTest : ::testing::Test {
    test::GameFixture game;

    HostEvents& events() { return game.app->events(); }
    // The reminders' calls since the last look: the pause hook schedules them.
    nlohmann::json reminderCalls() { return game.app->services().notifications.calls().take(); }
};

TEST_F(HostEventsTest, AHiddenThenClosedTabPausesOnce) {
    reminderCalls();
    events().backgrounded();  // the tab is hidden
    EXPECT_FALSE(reminderCalls().empty()) << "going to the background schedules the reminders";
    events().leaving();  // then closed
    EXPECT_EQ(reminderCalls(), nlohmann::json::array()) << "the pause hooks ran a second time";
    EXPECT_TRUE(events().inBackground());
    EXPECT_TRUE(events().left());
}

TEST_F(HostEventsTest, ClosingAShownGamePausesItFirstAndNothingActsAfterwards) {
    reminderCalls();
    events().leaving();
    EXPECT_FALSE(reminderCalls().empty());
    events().foregrounded();
    events().backgrounded();
    events().leaving();
    EXPECT_EQ(reminderCalls(), nlohmann::json::array());
    EXPECT_TRUE(events().inBackground());
}

TEST_F(HostEventsTest, EachReturnFromTheBackgroundPausesAgainNextTime) {
    reminderCalls();
    events().backgrounded();
    events().backgrounded();  // a second signal of the same hiding
    const nlohmann::json first = reminderCalls();
    events().foregrounded();
    events().foregrounded();
    EXPECT_FALSE(events().inBackground());
    events().backgrounded();
    // The second time the kept reminders are updated rather than sent: as many calls.
    EXPECT_EQ(reminderCalls().size(), first.size()) << "one pause per stay in the background";
}

TEST_F(HostEventsTest, TheFirstFrameIsToldOnceAndTheSoundOpensOnTheNext) {
    int told = 0, opened = 0;
    game.host.firstFrameShown = [&told] { ++told; };
    game.host.openSound = [&opened] { ++opened; };
    game.start();
    EXPECT_FALSE(events().firstFrameShown());
    events().frameShown();
    EXPECT_TRUE(events().firstFrameShown());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(opened, 0) << "the sound opens on the frame after the first one";
    for (int i = 0; i < 3; ++i) events().frameShown();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(opened, 1);
}

// A host whose files need a copy after writing: each copy it is asked for.
struct DurableCopyTest : ::testing::Test {
    void SetUp() override {
        game.host.makeDurable = [this] { ++copies; };
        game.start();
    }
    // Copies asked for in one frame.
    int copiesInAFrame() {
        const int before = copies;
        game.stage().runTargetFrame();
        return copies - before;
    }

    test::GameFixture game;
    int copies = 0;
};

TEST_F(DurableCopyTest, EveryStoresWriteIsCopiedThroughTheFramesCommit) {
    EXPECT_GE(copies, 1) << "a first start's writes are copied before the first frame";
    game.run(1);
    EXPECT_EQ(copiesInAFrame(), 0) << "a quiet frame copies nothing";

    game.app->preferences().set("HostTestKey", "1");
    EXPECT_EQ(copiesInAFrame(), 1) << "the preferences' commit";
    EXPECT_EQ(copiesInAFrame(), 0);

    Notification reminder;
    reminder.title = "Back";
    reminder.text = "Come back";
    reminder.fire = "2026-06-02T12:00:00";
    game.app->services().notifications.send(90, reminder);
    EXPECT_EQ(copiesInAFrame(), 1) << "the reminders' store, written outside the preferences";
    EXPECT_EQ(copiesInAFrame(), 0);

    ASSERT_TRUE(game.app->services().games.record().postScore("lb_total", 12));
    EXPECT_EQ(copiesInAFrame(), 1) << "the games service's record";
    EXPECT_EQ(copiesInAFrame(), 0);
}

TEST_F(DurableCopyTest, QuitCopiesWhatItCommitsAndOnlyThat) {
    game.run(1);
    EXPECT_EQ(copiesInAFrame(), 0);
    const int before = copies;
    EXPECT_TRUE(game.app->quit());
    EXPECT_EQ(copies, before) << "nothing was written since the last copy";
    game.app->preferences().set("HostTestKey", "2");
    EXPECT_TRUE(game.app->quit());
    EXPECT_EQ(copies, before + 1);
}

}  // namespace
}  // namespace plum
