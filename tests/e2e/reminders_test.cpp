// The return reminders from outside, in a set time zone: what one pause schedules, what a
// second one a minute later changes, and what the listing shows after a restart.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/notification_listing.h"
#include "e2e/program.h"
#include "platform/notify/notification_store.h"
#include "support/game_fixture.h"
#include "support/headless_session.h"
#include "support/time_zone.h"

namespace plum {
namespace {

using json = nlohmann::json;

// Leaving at 15:30 on 8 May 2022, summer time in Central Europe.
constexpr const char* LEAVING = "2022-05-08T13:30:00Z";

// The fire times by delay, and the dates of the greetings that are still ahead (id 223, on
// the day itself, only when its drawn hour is 16 or later).
const std::map<int, std::string> kDelayFires = {
    {1, "2022-05-08T15:40:00"}, {2, "2022-05-08T16:30:00"}, {3, "2022-05-11T15:30:00"},
    {4, "2022-05-15T15:30:00"}, {5, "2022-05-24T06:30:00"}, {6, "2022-06-07T15:30:00"},
    {7, "2022-07-07T15:30:00"}, {8, "2022-08-06T15:30:00"}};
const std::map<int, std::string> kDates = {
    {101, "2023-01-01"}, {102, "2023-02-14"}, {103, "2023-03-17"}, {104, "2022-07-04"},
    {105, "2022-10-31"}, {106, "2022-12-24"}, {107, "2022-12-25"}, {223, "2022-05-08"},
    {224, "2022-06-19"}, {225, "2022-11-24"}};

struct RemindersFromOutside : ::testing::Test {
    test::ScopedTimeZone zone{test::CENTRAL_EUROPE};  // inherited by the program
    test::HeadlessSession launches{{.seed = 7}};
    std::string data = launches.dataFolder().string();

    std::unique_ptr<test::Program> session(const std::string& clock) {
        launches.next().clock = clock;
        return launches.start();
    }
    static json ok(test::Program& p, const json& request) {
        json answer = p.request(request);
        EXPECT_TRUE(answer["ok"].get<bool>()) << answer.dump();
        return answer;
    }
    static json notifications(test::Program& p) {
        return ok(p, {{"op", "service"}, {"name", "notifications"}});
    }
    // id -> the kept entry.
    static std::map<int, json> byId(const json& scheduled) {
        std::map<int, json> out;
        for (const json& e : scheduled) out[e["id"].get<int>()] = e;
        return out;
    }
    static std::string fireOf(const json& entry) { return entry["notification"]["fire"]; }
};

TEST_F(RemindersFromOutside, PausesScheduleThenUpdateAndTheListingShowsDelivered) {
    auto p = session(LEAVING);
    notifications(*p);  // the channel registration
    ok(*p, {{"op", "pause"}});
    const auto first = byId(notifications(*p)["scheduled"]);

    std::set<int> ids;
    for (const auto& [id, entry] : first) ids.insert(id);
    std::set<int> expected = {1, 2, 3, 4, 5, 6, 7, 8, 101, 102, 103, 104, 105, 106, 107, 224, 225};
    if (first.contains(223)) expected.insert(223);
    EXPECT_EQ(ids, expected);
    for (const auto& [id, fire] : kDelayFires) EXPECT_EQ(fireOf(first.at(id)), fire) << id;
    for (const auto& [id, date] : kDates) {
        if (!first.contains(id)) continue;
        const std::string fire = fireOf(first.at(id));
        const int hour = std::stoi(fire.substr(11, 2));
        EXPECT_EQ(fire.substr(0, 10), date) << id;
        EXPECT_TRUE(hour >= (id == 223 ? 16 : 12) && hour <= 20) << id << " " << fire;
        EXPECT_EQ(fire.substr(13), ":00:00") << id;
    }
    for (const auto& [id, entry] : first) EXPECT_EQ(entry["status"], 1) << id;

    // A minute later: everything kept is updated in place; ids 3 to 8 move by that minute.
    ok(*p, {{"op", "resume"}});
    ok(*p, {{"op", "run"}, {"seconds", 60}});
    ok(*p, {{"op", "pause"}});
    const json answer = notifications(*p);
    for (const json& call : answer["calls"]) {
        const bool keptBefore = first.contains(call["id"].get<int>());
        EXPECT_TRUE(!keptBefore || call["call"] != "send") << call.dump();
    }
    const auto second = byId(answer["scheduled"]);
    for (int id = 3; id <= 8; ++id)
        EXPECT_EQ(fireOf(second.at(id)), kDelayFires.at(id).substr(0, 14) + "31:00") << id;
    EXPECT_EQ(fireOf(second.at(1)), kDelayFires.at(1));

    // Quitting by automation schedules nothing more.
    ok(*p, {{"op", "run"}, {"seconds", 120}});
    ok(*p, {{"op", "quit"}});
    ASSERT_EQ(p->finish(), 0);

    // Three days later, at 16:00: the reminders due by then have been delivered.
    std::string out, err;
    ASSERT_EQ(test::runToEnd(
                  {"--list-notifications", "--data-dir", data, "--clock", "2022-05-11T14:00:00Z"},
                  &out, &err),
              0)
        << err;
    std::istringstream lines(out);
    std::string line;
    std::map<int, std::string> listed;
    while (std::getline(lines, line)) listed[std::stoi(line)] = line;
    ASSERT_EQ(listed.size(), second.size()) << out;
    for (const auto& [id, entry] : second) {
        const bool due = id <= 3 || id == 223;
        const std::string word = due ? "delivered" : "scheduled";
        EXPECT_EQ(listed[id], std::to_string(id) + "\t" + word + "\t" + fireOf(entry) + "\t" +
                                  entry["notification"]["text"].get<std::string>());
    }

    // A restart past those times reports them delivered as well, before any pause.
    auto later = session("2022-05-11T14:00:00Z");
    const auto kept = byId(notifications(*later)["scheduled"]);
    EXPECT_EQ(kept.at(3)["status"], 2);
    EXPECT_EQ(kept.at(4)["status"], 1);
}

// Texts holding line breaks, tabs, backslashes or other control bytes stay on their one line,
// escaped; printable text, UTF-8 included, is left as it is.
TEST_F(RemindersFromOutside, TheListingEscapesLineBreaksTabsAndControlBytesInTexts) {
    struct Case {
        std::string text, listed;
    };
    const std::vector<Case> cases = {
        {"one\ntwo", "one\\ntwo"},
        {"tab\there\rback", "tab\\there\\rback"},
        {"a\\n is not a break", "a\\\\n is not a break"},
        {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
        {"bell\x07 del\x7f", "bell\\x07 del\\x7f"},
        {"Plums \xe2\x80\x94 ripe", "Plums \xe2\x80\x94 ripe"},
    };
    auto store = NotificationStore::open(std::filesystem::path(data) / NotificationStore::FILE_NAME,
                                         nullptr);
    std::string expected;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const int id = static_cast<int>(i) + 1;
        store->put(id, NotificationStatus::Scheduled,
                   {"Plum Parade", cases[i].text, "icon_1", "icon_0", "2030-01-01T12:00:00",
                    "default_channel"});
        expected +=
            std::to_string(id) + "\tscheduled\t2030-01-01T12:00:00\t" + cases[i].listed + "\n";
    }
    store.reset();
    Options options;
    options.dataDir = data;
    options.clock = parseIso("2026-06-01T12:00:00Z");
    std::ostringstream out, err;
    EXPECT_EQ(listNotifications(options, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), expected);
}

TEST_F(RemindersFromOutside, TheListingOfAnEmptyDataFolderIsEmptyAndNeedsNoOtherMode) {
    std::string out, err;
    EXPECT_EQ(test::runToEnd({"--list-notifications", "--data-dir", data}, &out, &err), 0);
    EXPECT_EQ(out, "");
    EXPECT_FALSE(std::filesystem::exists(data));  // a listing creates nothing
    EXPECT_EQ(test::runToEnd({"--list-notifications", "--headless", "--frames", "1"}, &out, &err),
              2);
    EXPECT_NE(err.find("--list-notifications"), std::string::npos) << err;
}

}  // namespace
}  // namespace plum

namespace plum {
namespace {

// A closed terminal (SIGHUP), SIGTERM and SIGINT end an automation session the way leaving
// does: the process exits with 0 at once, the reminders are scheduled, and a spin played
// before is saved.
TEST_F(RemindersFromOutside, EachQuitSignalLeavesInOrderAndTheRemindersAreListed) {
    for (const int signal : {SIGHUP, SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        std::filesystem::remove_all(data);
        auto p = session(LEAVING);
        ok(*p, {{"op", "tap"}, {"sprite", "Images/bt_spin"}});
        ok(*p, {{"op", "run"}, {"seconds", 15}});
        ASSERT_EQ(kill(p->pid(), signal), 0);
        const auto code = p->exitWithin(std::chrono::milliseconds(1000));
        ASSERT_TRUE(code.has_value()) << "still running after the signal";
        EXPECT_EQ(*code, 0);
        std::string out, err;
        ASSERT_EQ(test::runToEnd({"--list-notifications", "--data-dir", data, "--clock", LEAVING},
                                 &out, &err),
                  0)
            << err;
        std::istringstream lines(out);
        int scheduled = 0;
        for (std::string line; std::getline(lines, line);)
            scheduled += line.find("\tscheduled\t") != std::string::npos;
        EXPECT_GE(scheduled, 17) << out;
        auto again = session(LEAVING);
        EXPECT_EQ(ok(*again, {{"op", "state"}})["game"]["spin_count"].get<int>(), 1);
        ok(*again, {{"op", "quit"}});
    }
}

}  // namespace
}  // namespace plum
