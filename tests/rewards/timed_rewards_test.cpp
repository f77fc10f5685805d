// The timed rewards: due instants with the strict comparison, the once-per-second refresh,
// collecting each reward, the countdown texts and the glow of the free-credits button.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/case_name.h"
#include "support/rewards_fixture.h"

namespace plum {
namespace {

using test::kDay;
using test::kHour;
using test::kMinute;
using test::kSecond;

// Counts plays recorded as Clip events, which countOneShots is not used for: the credit sound is
// started with a delay, the button sound as a one-shot.
int delayedPlays(const RecordingAudio& audio, const std::string& clip) {
    int n = 0;
    for (const auto& e : audio.events())
        if (e.kind == RecordingAudio::Kind::Clip && e.clip == clip) ++n;
    return n;
}

// Also checks that each row shows either its countdown or its claim text, never both, and that its
// button can be pressed only with the claim text.
TEST(RewardTimers, FirstStartCountsDownTenMinutesAndAnHourAndTheVideoFollowsWithinASecond) {
    test::RewardsFixture f;
    Game& g = f.game();
    EXPECT_EQ(g.hourlyTimerText->text, "00:10:00");
    EXPECT_EQ(g.dailyTimerText->text, "01:00:00");
    // The first text has a capital A, every refresh writes "Next ad in ": both are the game's.
    EXPECT_EQ(g.videoTimerText->text, "Next Ad in 00:00");
    for (Label* timer : {g.hourlyTimerText, g.dailyTimerText, g.videoTimerText})
        EXPECT_TRUE(timer->enabled);
    for (Label* claim : {g.hourlyGetText, g.dailyGetText, g.videoWatchText})
        EXPECT_FALSE(claim->enabled);
    for (Button* button : {g.hourlyButton, g.dailyButton, g.videoButton})
        EXPECT_FALSE(button->interactable);
    // Due at the start itself: equal is not yet before.
    EXPECT_FALSE(g.isVideoReady);

    // Takes the clock into the next second, which triggers a refresh and puts it past the video's
    // due instant.
    f.run(1.0);
    EXPECT_TRUE(g.isVideoReady);
    EXPECT_FALSE(g.videoTimerText->enabled);
    EXPECT_TRUE(g.videoWatchText->enabled);
    EXPECT_TRUE(g.videoButton->interactable);
    EXPECT_EQ(g.hourlyTimerText->text, "00:09:59");
    EXPECT_EQ(g.dailyTimerText->text, "00:59:59");
}

// Sets the clock to the due instant and then a single tick beyond it, calling UpdateTimer directly
// so that the once-per-second check plays no part.
TEST(RewardTimers, ADueInstantIsReachedOnlyOnceTheClockIsPastIt) {
    test::RewardsFixture f;
    Game& g = f.game();
    f.setClock(g.hourly);
    g.UpdateTimer();
    EXPECT_FALSE(g.isHourly);
    // At the instant itself the countdown has run out, yet the reward cannot be collected.
    EXPECT_EQ(g.hourlyTimerText->text, "00:00:00");
    f.setClock(g.hourly + 1);
    g.UpdateTimer();
    EXPECT_TRUE(g.isHourly);
    EXPECT_FALSE(g.hourlyTimerText->enabled);
    EXPECT_TRUE(g.hourlyGetText->enabled);
    EXPECT_TRUE(g.hourlyButton->interactable);
    EXPECT_EQ(g.hourlyTimerText->text, "00:00:00");  // an available row keeps its last text
}

TEST(RewardTimers, RefreshOnlyWhenTheWallClockEntersANewSecond) {
    test::RewardsFixture f;
    Game& g = f.game();
    // ticks holds the clock reading of the last refresh, so an unchanged value means that none
    // took place.
    const Ticks built = g.ticks;
    f.run(0.5);
    EXPECT_EQ(g.ticks, built);
    // 1.1 s since the start in all, so exactly one new second has been entered. Whole seconds are
    // compared because the refresh falls on a frame and not on the boundary.
    f.run(0.6);
    EXPECT_EQ(g.ticks / kSecond, built / kSecond + 1);

    // The clock set back an hour: no refresh until it passes the last refreshed second.
    const Ticks refreshed = g.ticks;
    f.setClock(f.now() - kHour);
    f.run(3);
    EXPECT_EQ(g.ticks, refreshed);
    // A collection refreshes at once all the same.
    ASSERT_TRUE(g.isVideoReady);
    g.GetVideoReward();
    EXPECT_EQ(g.ticks, f.now());
}

// With nothing to count down not even ticks moves on, although three new seconds begin.
TEST(RewardTimers, WithEveryRewardAvailableTheCheckDoesNothing) {
    test::RewardsFixture f;
    Game& g = f.game();
    f.makeAllAvailable();
    ASSERT_TRUE(g.isHourly && g.isDaily && g.isVideoReady);
    const Ticks last = g.ticks;
    const std::string hourlyText = g.hourlyTimerText->text;
    f.run(3);
    EXPECT_EQ(g.ticks, last);
    EXPECT_EQ(g.hourlyTimerText->text, hourlyText);
}

// Holds pointers to members, so that one test body can collect each of the three rewards and look
// at its flag and its label.
struct CollectCase {
    const char* what;
    void (Game::*collect)();
    bool Game::*available;
    Label* Game::*timer;
    int amount;
    const char* key;
    Ticks interval;
    int buttonSounds;
    const char* atOnce;       // the clock has not moved since the due instant was set
    const char* secondLater;  // the next refresh
};

struct Collecting : ::testing::TestWithParam<CollectCase> {};

// "1.00:00:" is the 8-character cut of "1.00:00:00"; a second later the day count is gone.
// GetVideoReward plays no button sound of its own. After a collection its label reads "Next ad
// in", while a newly built row has "Next Ad in".
INSTANTIATE_TEST_SUITE_P(
    Rewards, Collecting,
    ::testing::Values(CollectCase{"hourly", &Game::GetHourly, &Game::isHourly,
                                  &Game::hourlyTimerText, 50, "hourly", 4 * kHour, 1, "04:00:00",
                                  "03:59:59"},
                      CollectCase{"daily", &Game::GetDaily, &Game::isDaily, &Game::dailyTimerText,
                                  250, "daily", kDay, 1, "1.00:00:", "23:59:59"},
                      CollectCase{"video", &Game::GetVideoReward, &Game::isVideoReady,
                                  &Game::videoTimerText, 30, "ad", 5 * kMinute, 0,
                                  "Next ad in 05:00", "Next ad in 04:59"}),
    test::caseName<CollectCase>);

TEST_P(Collecting, PaysSavesTheDueInstantAndCreditsAndCountsDownTheFullInterval) {
    const CollectCase& c = GetParam();
    test::RewardsFixture f;
    Game& g = f.game();
    f.makeAllAvailable();
    f.setClock(f.now() + kSecond / 3);  // mid-second, as a player's tap is
    f.audio->clear();

    (g.*c.collect)();
    // The clock moves only while the game runs, so this is also the instant the collection used.
    const Ticks collectedAt = f.now();
    EXPECT_EQ(g.credit, 300 + c.amount);
    EXPECT_EQ(g.creditNumber->_current, g.credit);
    EXPECT_EQ(g.creditNumber_free->_current, g.credit);
    EXPECT_EQ(f.app->store().GetInt("Credit", -1), g.credit);
    // The due instant counts from the moment of collection, not from the previous due instant, so
    // time a reward spent waiting is not made up.
    EXPECT_EQ(f.app->store().GetString(c.key, ""), formatGeneralDateTime(collectedAt + c.interval));
    EXPECT_FALSE(g.*c.available);
    EXPECT_TRUE((g.*c.timer)->enabled);
    EXPECT_EQ((g.*c.timer)->text, c.atOnce);
    EXPECT_EQ(f.audio->countOneShots("Sounds/button"), c.buttonSounds);
    EXPECT_EQ(delayedPlays(*f.audio, "Sounds/credit"), 0);  // 0.1 s later
    f.run(0.2);
    EXPECT_EQ(delayedPlays(*f.audio, "Sounds/credit"), 1);

    f.run(1);
    // The refresh comes when the clock enters its next second, less than a second after the
    // collection, so the text has dropped by one.
    EXPECT_EQ((g.*c.timer)->text, c.secondLater);

    // Not available now: a second collection is ignored without a sound.
    f.audio->clear();
    (g.*c.collect)();
    // Gives a delayed credit sound time to appear before the list of events is found empty.
    f.run(0.2);
    EXPECT_EQ(g.credit, 300 + c.amount);
    EXPECT_TRUE(f.audio->events().empty());
}

// The reels are moving: the spin has taken its bet, but only its end saves it. A reward
// collected now saves the credits as they stand in the store, so a kill before the end
// loses neither the reward nor the bet.
TEST_P(Collecting, WhileTheReelsSpinSavesTheCreditsWithoutTheSpinsBet) {
    const CollectCase& c = GetParam();
    test::RewardsFixture f;
    Game& g = f.game();
    f.makeAllAvailable();
    f.tapSprite("Images/bt_spin");
    f.run(0.3);
    ASSERT_EQ(g.machine_status[0], 1);
    ASSERT_EQ(g.credit, 297);

    (g.*c.collect)();
    f.stage().runTargetFrame();  // the frame's commit
    EXPECT_EQ(g.credit, 297 + c.amount);
    EXPECT_EQ(f.app->store().GetInt("Credit", -1), 300 + c.amount);

    f.app.reset();  // the program dies before the spin's end
    f.start();
    EXPECT_EQ(f.game().credit, 300 + c.amount);
    EXPECT_EQ(f.app->store().GetInt("SpinCount", -1), -1);
}

TEST(RewardTimers, ARewardCollectedMidSpinAndTheSpinsEndAreBothSavedOnce) {
    test::RewardsFixture f;
    Game& g = f.game();
    f.makeAllAvailable();
    f.tapSprite("Images/bt_spin");
    f.run(0.3);
    ASSERT_EQ(g.machine_status[0], 1);
    g.GetDaily();
    ASSERT_TRUE(f.runUntilIdle());
    EXPECT_EQ(g.credit, 300 - 3 + 250 + g.win);
    EXPECT_EQ(f.app->store().GetInt("Credit", -1), g.credit);
    EXPECT_EQ(f.app->store().GetInt("SpinCount", -1), 1);

    // The next reward after the spin's end is saved as it stands.
    g.GetHourly();
    f.stage().runTargetFrame();
    EXPECT_EQ(f.app->store().GetInt("Credit", -1), g.credit);
}

TEST(RewardTimers, ASpanOfADayShowsItsDayCount) {
    // The daily reward kept a whole interval ahead: due one day from now.
    test::RewardsFixture f;
    f.app->store().SetString("daily", "6/2/2026 12:00:00 PM");
    f.app->quit();
    f.start();
    Game& g = f.game();
    EXPECT_EQ(g.dailyTimerText->text, "1.00:00:");
    f.run(1.0);
    EXPECT_EQ(g.dailyTimerText->text, "23:59:59");
}

long linesStartingWith(const Log& log, const std::string& start) {
    return std::count_if(log.all().begin(), log.all().end(),
                         [&](const std::string& line) { return line.starts_with(start); });
}

const std::string kBroughtBack = "Rewards due further ahead than their interval";

// A session on a clock a year ahead collects every reward; the clock is then set right. At
// the next start each kept due instant comes back to now plus its own interval, with one
// log line, and the reward is still not given a moment before that.
TEST(RewardTimers, AClockSetBackBringsFarAheadDueInstantsBackToOneInterval) {
    test::RewardsFixture f(1, {1080, 1920, 480}, "2027-06-01T12:00:00Z");
    Game& ahead = f.game();
    f.makeAllAvailable();
    ahead.GetHourly();
    ahead.GetDaily();
    ahead.GetVideoReward();
    ASSERT_TRUE(f.app->quit());

    f.options.clock = parseIso("2026-06-01T12:00:00Z");
    f.start();
    Game& g = f.game();
    const Ticks start = f.now();
    EXPECT_EQ(g.hourly, start + 4 * kHour);
    EXPECT_EQ(g.daily, start + kDay);
    EXPECT_EQ(g.video, start + 5 * kMinute);
    EXPECT_EQ(linesStartingWith(f.app->log(), kBroughtBack), 1);
    EXPECT_EQ(g.hourlyTimerText->text, "04:00:00");
    EXPECT_EQ(g.dailyTimerText->text, "1.00:00:");
    // Kept so in the store.
    f.stage().runTargetFrame();
    EXPECT_EQ(f.app->store().GetString("hourly", ""), formatGeneralDateTime(start + 4 * kHour));
    EXPECT_EQ(f.app->store().GetString("daily", ""), formatGeneralDateTime(start + kDay));

    f.setClock(start + 4 * kHour - 2 * kSecond);
    f.run(1.0);
    EXPECT_FALSE(g.isHourly);
    f.run(2.1);  // the refresh of the second after the due instant
    EXPECT_TRUE(g.isHourly);
    EXPECT_FALSE(g.isDaily);
}

// Up to one interval ahead is what a collection makes: such instants are kept as they are.
TEST(RewardTimers, DueInstantsWithinTheirIntervalAreKeptAsTheyAre) {
    test::RewardsFixture f;
    f.app->store().SetString("hourly", "6/1/2026 4:00:00 PM");  // 4 hours: the interval
    f.app->store().SetString("daily", "6/2/2026 11:00:00 AM");  // 23 hours
    f.app->store().SetString("ad", "6/1/2026 12:05:00 PM");     // 5 minutes
    f.app->quit();
    f.start();
    Game& g = f.game();
    const Ticks start = f.now();
    EXPECT_EQ(g.hourly, start + 4 * kHour);
    EXPECT_EQ(g.daily, start + 23 * kHour);
    EXPECT_EQ(g.video, start + 5 * kMinute);
    EXPECT_EQ(linesStartingWith(f.app->log(), kBroughtBack), 0);
}

TEST(RewardTimers, SavedDueInstantsInThePastBuildTheirRowsAvailable) {
    test::RewardsFixture f;
    // The two instants lie one second either side of the clock at the start, so the rows must be
    // decided while building, before a refresh has run.
    f.app->store().SetString("hourly", "6/1/2026 11:59:59 AM");
    f.app->store().SetString("daily", "6/1/2026 12:00:01 PM");
    f.app->quit();
    f.start();
    Game& g = f.game();
    EXPECT_TRUE(g.isHourly);
    EXPECT_FALSE(g.hourlyTimerText->enabled);
    EXPECT_TRUE(g.hourlyGetText->enabled);
    EXPECT_TRUE(g.hourlyButton->interactable);
    EXPECT_FALSE(g.isDaily);
    EXPECT_TRUE(g.dailyTimerText->enabled);
    EXPECT_EQ(g.dailyTimerText->text, "00:00:01");
    EXPECT_FALSE(g.dailyButton->interactable);
}

// The glow depends on the three rewards together: it goes on while one is left and stops with the
// third collection.
TEST(Glow, StopsWhenTheLastAvailableRewardIsCollectedAndReturnsWithTheNext) {
    test::RewardsFixture f;
    Game& g = f.game();
    f.makeAllAvailable();
    ASSERT_FALSE(f.blinkPaused());
    g.GetHourly();
    EXPECT_FALSE(f.blinkPaused());
    g.GetDaily();
    EXPECT_FALSE(f.blinkPaused());
    g.GetVideoReward();
    EXPECT_TRUE(f.blinkPaused());
    // Stopping must also make the cover fully transparent, or the glow would stay frozen at the
    // strength it had.
    EXPECT_EQ(f.game().freeCredit->get<Blink>()->cover->get<Image>()->color.a, 0);

    // Puts the clock on the due instant of the video, the shortest of the three waits; the run
    // then takes it past that and through a refresh. The other two are still waiting, so one
    // reward is enough to bring the glow back.
    f.setClock(f.now() + 5 * kMinute);
    f.run(1.1);
    EXPECT_TRUE(g.isVideoReady);
    EXPECT_FALSE(f.blinkPaused());
}

}  // namespace
}  // namespace plum
