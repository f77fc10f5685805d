// The timed rewards' state on its own: due instants, availability and the refresh time.
#include <gtest/gtest.h>

#include "rewards/timed_rewards.h"

namespace plum {
namespace {

constexpr Ticks kSecond = TICKS_PER_SECOND;
constexpr Ticks kNow = 639'000'000'000'000'000;  // a whole second

TEST(RewardState, AvailableOnlyStrictlyAfterItsDueInstantAndOnceUntilCollected) {
    TimedRewards rewards;
    // Reward 0 is due ten seconds ahead, reward 1 exactly now and reward 2 one tick ago, so
    // opening at kNow releases only the last.
    rewards.restore(kNow + 10 * kSecond, kNow, kNow - 1);
    rewards.open(kNow);
    EXPECT_EQ(rewards.record().available, (std::array<bool, 3>{false, false, true}))
        << "due at the very instant is not yet due";
    EXPECT_FALSE(rewards.refreshDue(kNow + kSecond - 1)) << "same wall-clock second";
    ASSERT_TRUE(rewards.refreshDue(kNow + kSecond));
    // refresh reports only what became available in this call: reward 2, open since the start,
    // comes back false.
    EXPECT_EQ(rewards.refresh(kNow + kSecond), (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(rewards.record().ticks, kNow + kSecond);
    EXPECT_EQ(rewards.refresh(kNow + 11 * kSecond), (std::array<bool, 3>{true, false, false}));
    EXPECT_TRUE(rewards.allAvailable());
    EXPECT_FALSE(rewards.refreshDue(kNow + 60 * kSecond)) << "nothing waits";

    rewards.collect(1, kNow + 100 * kSecond);
    EXPECT_FALSE(rewards.record().available[1]);
    EXPECT_EQ(rewards.record().due[1], kNow + 100 * kSecond);
    // A collected reward waits again, so the check is live once more, and second 60 lies past the
    // last refresh at second 11.
    EXPECT_TRUE(rewards.refreshDue(kNow + 60 * kSecond));
}

TEST(RewardState, CountdownsOfHoursAndOfTheVideo) {
    EXPECT_EQ(TimedRewards::countdown(0, 4 * 3600 * kSecond, ""), "04:00:00");
    // 26 hours is 1.02:00:00 in full; the text keeps eight characters, which leaves the trailing
    // colon.
    EXPECT_EQ(TimedRewards::countdown(1, 26 * 3600 * kSecond, ""), "1.02:00:");
    EXPECT_EQ(TimedRewards::countdown(2, 299 * kSecond, "Next ad in "), "Next ad in 04:59");
}

}  // namespace
}  // namespace plum
