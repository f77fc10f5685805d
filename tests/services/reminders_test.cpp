// The return reminders of a whole game: the channel at creation, and what leaving asks of
// the scheduler (the stand-in a desktop player meets), in the local time zone of the test.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "platform/notify/stand_in_notifications.h"
#include "support/case_name.h"
#include "support/game_fixture.h"
#include "support/time_zone.h"

namespace plum {
namespace {

using json = nlohmann::json;

// Every text as the player reads it, byte for byte: U+2605 is E2 98 85, and the once-only
// greetings follow it with U+FE0E, EF B8 8E.
#define STAR "\xE2\x98\x85"
#define STAR_TEXT STAR "\xEF\xB8\x8E"
const std::map<int, std::string> kTexts = {
    {1, STAR "Time to pick your Hourly Free Credits! Play Plum Parade!"},
    {2, STAR "Time to pick your Daily Free Credits! Play Plum Parade!"},
    {3, STAR "Come back to Plum Parade and Get Fruity Wins! "},
    {4, STAR "You're missing FREE CREDITS and a chance of BIG WIN!"},
    {5, STAR "Let's enjoy lucky with Plum Parade!"},
    {6, STAR "Hey! Plum Parade is waiting for your BIG WIN!!"},
    {7, STAR "Just SPIN and get REWARDS on Plum Parade!!"},
    {8, STAR "Come & check your LEADERBOARD RANK now! FREE CREDITS are ready!"},
    {101, STAR "Lucky New Year with Plum Parade!!"},
    {102, STAR "Happy Valentine's Day! Come back & Enjoy Plum Parade!"},
    {103, STAR "Plum Parade is a perfect game to celebrate St. Patrick's Day!"},
    {104, STAR "Play Plum Parade and celebrate this Independence Day!"},
    {105, STAR "Plum Parade wishes scary BIG win in this Halloween!"},
    {106, STAR "Merry Christmas!! Let's make a big win with Plum Parade!"},
    {107, STAR "We hope your Christmas be lucky with Plum Parade!!"},
    {214, STAR_TEXT "Happy Father's Day!! Time to make a BIG WIN with Plum Parade!!"},
    {215, STAR_TEXT "Happy Thanksgiving!! Come & Play Plum Parade!!"},
    {221, STAR_TEXT "Happy Lunar New Year with Plum Parade!!"},
    {222, STAR_TEXT "Happy Easter!! Come & Play Plum Parade!!"},
    {223, STAR_TEXT "Happy Mother's Day!! Come & Play Plum Parade!!"},
    {224, STAR_TEXT "Happy Father's Day!! Time to make a BIG WIN with Plum Parade!!"},
    {225, STAR_TEXT "Happy Thanksgiving!! Come & Play Plum Parade!!"},
};
#undef STAR_TEXT
#undef STAR

// A game started at `clock` (UTC) in the time zone `zone`.
class Reminders : public ::testing::Test {
protected:
    void start(const char* zone, const std::string& clock) {
        zone_ = std::make_unique<test::ScopedTimeZone>(zone);
        game_ = std::make_unique<test::GameFixture>(1, Screen{1080, 1920, 480}, clock);
        notifications().calls().take();  // the channel of the creation hook
    }
    void TearDown() override {
        game_.reset();
        zone_.reset();
    }

    StandInNotifications& notifications() { return game_->app->services().notifications; }
    // Leaves the game; the calls it made.
    json leave() {
        game_->stage().pause(true);
        return notifications().calls().take();
    }
    void comeBack() { game_->stage().pause(false); }

    // The calls about one id, as their names.
    static std::vector<std::string> callsFor(const json& calls, int id) {
        std::vector<std::string> names;
        for (const json& c : calls)
            if (c["id"] == id) names.push_back(c["call"]);
        return names;
    }
    static std::map<int, std::string> fires(const json& calls) {
        std::map<int, std::string> out;
        for (const json& c : calls)
            if (c.contains("notification")) out[c["id"]] = c["notification"]["fire"];
        return out;
    }
    std::map<int, json> kept() {
        std::map<int, json> out;
        const json report = notifications().report();
        for (const json& e : report["scheduled"]) out[e["id"]] = e;
        return out;
    }

    std::unique_ptr<test::ScopedTimeZone> zone_;
    std::unique_ptr<test::GameFixture> game_;
};

TEST_F(Reminders, TheChannelIsRegisteredAtEveryStart) {
    const json channel = json::parse(R"({"call": "register_channel", "id": "default_channel",
        "name": "Default Channel", "description": "Generic notifications", "importance": 3,
        "bypass_dnd": false, "badge": false, "lights": false, "vibration": false,
        "vibration_pattern": [], "lockscreen_visibility": 0})");
    zone_ = std::make_unique<test::ScopedTimeZone>("UTC0");
    game_ = std::make_unique<test::GameFixture>();
    EXPECT_EQ(notifications().calls().take(), json::array({channel}));
    game_->start();
    EXPECT_EQ(notifications().calls().take(), json::array({channel}));
}

// Leaving on 1 March 2021 at 05:00 local time, before every fixed date: the whole set, in
// order, each sent once with its text, icons and channel, ids 1 and 2 at the first start's
// due times (10 minutes and 1 hour on).
TEST_F(Reminders, LeavingSendsTheWholeSetInOrder) {
    start(test::US_EASTERN, "2021-03-01T10:00:00Z");
    const json calls = leave();
    std::vector<int> sent;
    for (const json& c : calls) {
        if (c["call"] == "status") continue;
        ASSERT_EQ(c["call"], "send") << c.dump();
        sent.push_back(c["id"]);
        const json& n = c["notification"];
        EXPECT_EQ(n["text"], kTexts.at(c["id"])) << c["id"];
        EXPECT_EQ(n["title"], "Plum Parade");
        EXPECT_EQ(n["small_icon"], "icon_1");
        EXPECT_EQ(n["large_icon"], "icon_0");
        EXPECT_EQ(n["channel"], "default_channel");
    }
    std::vector<int> all;
    for (const auto& [id, text] : kTexts) all.push_back(id);
    EXPECT_EQ(sent, all);
    EXPECT_EQ(calls.size(), 2 * all.size());  // one status request before each send

    const auto fire = fires(calls);
    EXPECT_EQ(fire.at(1), "2021-03-01T05:10:00");
    EXPECT_EQ(fire.at(2), "2021-03-01T06:00:00");
    EXPECT_EQ(fire.at(3), "2021-03-04T05:00:00");
    EXPECT_EQ(fire.at(5), "2021-03-16T21:00:00");  // 15 days 15 hours, an hour of summer time
    EXPECT_EQ(fire.at(8), "2021-05-30T06:00:00");  // in summer time since 14 March
    for (int id : {101, 103, 214}) {
        const std::string& f = fire.at(id);
        EXPECT_EQ(f.substr(0, 10), id == 101   ? "2022-01-01"
                                   : id == 103 ? "2021-03-17"
                                               : "2021-06-20");
        const int hour = std::stoi(f.substr(11, 2));
        EXPECT_TRUE(hour >= 12 && hour <= 20) << f;
        EXPECT_EQ(f.substr(13), ":00:00");
    }
}

TEST_F(Reminders, LeavingTwiceWithinAMinuteUpdatesWithoutDuplicates) {
    start("UTC0", "2022-05-01T09:00:00Z");
    const auto first = fires(leave());
    comeBack();
    game_->run(60);
    const json again = leave();
    for (const json& c : again) EXPECT_NE(c["call"], "send") << c.dump();
    const auto second = fires(again);
    EXPECT_EQ(second.size(), first.size());
    for (int id = 3; id <= 8; ++id) {
        EXPECT_EQ(callsFor(again, id), (std::vector<std::string>{"status", "update"}));
        EXPECT_EQ(second.at(id).substr(0, 14), first.at(id).substr(0, 14));
        EXPECT_EQ(second.at(id).substr(14), "01:00") << "one minute later than " << first.at(id);
    }
    EXPECT_EQ(second.at(1), first.at(1));  // the due times did not move
    EXPECT_EQ(kept().size(), first.size());
}

TEST_F(Reminders, AClaimableHourlyBonusLeavesItsReminderAsItWas) {
    start("UTC0", "2022-05-01T09:00:00Z");
    leave();
    const json before = kept().at(1);
    Game& g = game_->game();
    g.rewards().restore(g.stage()->clock().now(), g.daily, g.video);  // due now: claimable
    const json calls = leave();
    EXPECT_TRUE(callsFor(calls, 1).empty());
    EXPECT_EQ(callsFor(calls, 2), (std::vector<std::string>{"status", "update"}));
    EXPECT_EQ(kept().at(1), before);
}

// After 24 November 2022 no dated greeting is sent; those delivered are withdrawn. Id 225
// was scheduled at an earlier pause and has been delivered since; id 214 reports delivered.
TEST_F(Reminders, AfterTheLastGreetingOnlyDeliveredOnesAreWithdrawn) {
    start("UTC0", "2022-11-20T09:00:00Z");
    leave();
    comeBack();
    game_->stage().clock().set(*parseIso("2022-11-25T09:00:00Z"));
    game_->run(1);
    ASSERT_EQ(kept().at(225)["status"], 2);
    ASSERT_EQ(notifications().set({{"status", {{"214", 2}}}}), std::nullopt);
    const json calls = leave();
    EXPECT_EQ(callsFor(calls, 225), (std::vector<std::string>{"status", "cancel"}));
    EXPECT_EQ(callsFor(calls, 214), (std::vector<std::string>{"status", "cancel"}));
    for (int id : {215, 221, 222, 223, 224})
        EXPECT_EQ(callsFor(calls, id), (std::vector<std::string>{"status"})) << id;
    EXPECT_FALSE(kept().contains(225));
}

struct StatusCase {
    const char* what;
    int told;
    std::vector<std::string> calls;
};

class ReminderStatus : public Reminders, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(ReminderStatus, DecidesBetweenUpdateAndSend) {
    start("UTC0", "2022-05-01T09:00:00Z");
    leave();
    ASSERT_EQ(notifications().set({{"status", {{"3", GetParam().told}}}}), std::nullopt);
    const json calls = leave();
    EXPECT_EQ(callsFor(calls, 3), GetParam().calls);
    EXPECT_EQ(kept().at(3)["status"], 1);
}

INSTANTIATE_TEST_SUITE_P(
    Reminders, ReminderStatus,
    ::testing::Values(StatusCase{"UnavailableSends", -1, {"status", "send"}},
                      StatusCase{"UnknownSends", 0, {"status", "send"}},
                      StatusCase{"ScheduledUpdates", 1, {"status", "update"}},
                      StatusCase{"DeliveredIsWithdrawnAndSent", 2, {"status", "cancel", "send"}}),
    test::caseName<StatusCase>);

TEST_F(Reminders, ComingBackTouchesNoNotification) {
    start("UTC0", "2022-05-01T09:00:00Z");
    leave();
    comeBack();
    EXPECT_EQ(notifications().calls().take(), json::array());
}

// A session without pauses draws nothing for the reminders; each pause draws one hour per
// dated greeting, fourteen in all.
TEST_F(Reminders, EachDatedGreetingDrawsItsHourOnce) {
    start("UTC0", "2022-05-01T09:00:00Z");
    Random reference = game_->stage().random();
    leave();
    for (int i = 0; i < 14; ++i) reference.range(12, 21);
    EXPECT_EQ(game_->stage().random().next(), reference.next());
}

// Over a few pauses the drawn hours of the greetings take every full hour from 12 to 20.
TEST_F(Reminders, DrawnHoursRunFromTwelveToTwentyInclusive) {
    start("UTC0", "2021-01-10T09:00:00Z");
    std::set<int> hours;
    for (int pause = 0; pause < 8; ++pause) {
        for (const auto& [id, fire] : fires(leave()))
            if (id > 100) hours.insert(std::stoi(fire.substr(11, 2)));
        comeBack();
    }
    EXPECT_EQ(hours, (std::set<int>{12, 13, 14, 15, 16, 17, 18, 19, 20}));
}

}  // namespace
}  // namespace plum
