// The desktop scheduler's own file: what survives a restart, when an entry counts as
// delivered, and that texts stay texts.
#include "platform/notify/notification_store.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <fstream>

#include "platform/notify/stand_in_notifications.h"
#include "runtime/date_time.h"
#include "runtime/service_pump.h"
#include "support/game_fixture.h"
#include "support/time_zone.h"

namespace plum {
namespace {

using json = nlohmann::json;

Notification reminder(const std::string& fire, const std::string& text = "Come back") {
    return {"Plum Parade", text, "icon_1", "icon_0", fire, "default_channel"};
}

struct StoreTest : ::testing::Test {
    test::TempFolder dir;
    std::filesystem::path file = dir.path() / "data" / NotificationStore::FILE_NAME;
};

TEST_F(StoreTest, EntriesWithTheirStatusSurviveAReopening) {
    const std::string awkward = "it's \"fine\"'); DROP TABLE notifications; --";
    {
        auto store = NotificationStore::open(file, nullptr);
        store->put(3, NotificationStatus::Scheduled, reminder("2026-06-04T12:00:00", awkward));
        store->put(2, NotificationStatus::Scheduled, reminder("2026-06-01T13:00:00"));
        store->put(9, NotificationStatus::Scheduled, reminder("2026-06-01T13:00:00"));
        store->remove(9);
        store->markDelivered("2026-06-01T13:00:00");  // due at that very second
    }
    auto store = NotificationStore::open(file, nullptr);
    const auto entries = store->entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, 2);
    EXPECT_EQ(entries[0].status, NotificationStatus::Delivered);
    EXPECT_EQ(entries[1].id, 3);
    EXPECT_EQ(entries[1].status, NotificationStatus::Scheduled);
    EXPECT_EQ(entries[1].notification.text, awkward);
    EXPECT_EQ(entries[1].notification.fire, "2026-06-04T12:00:00");
    EXPECT_EQ(entries[1].notification.smallIcon, "icon_1");
    EXPECT_FALSE(store->find(9));
}

TEST_F(StoreTest, AFileOfAnotherKindIsRefusedAndLeftAsItWas) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "not a database, but somebody's notes";
    EXPECT_THROW(NotificationStore::open(file, nullptr), NotificationStoreError);
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "not a database, but somebody's notes");
}

// Another process holding the file's write lock holds no frame: writes wait at most a few
// milliseconds, are kept (and seen) meanwhile with one log line for the outage, and land at
// the retry after the lock is gone.
TEST_F(StoreTest, ALockedFileKeepsWritesForARetry) {
    Log log(false);
    auto store = NotificationStore::open(file, &log);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    const auto start = std::chrono::steady_clock::now();
    for (int id = 1; id <= 22; ++id)  // as many writes as a pause makes
        store->put(id, NotificationStatus::Scheduled, reminder("2026-06-04T12:00:00"));
    store->remove(22);
    store->markDelivered("2026-06-01T12:00:00");  // the retry a second later, still locked
    // Well under the 100 ms that each write once waited; no figure of speed.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_TRUE(store->hasPending());
    EXPECT_EQ(store->entries().size(), 21u);
    EXPECT_EQ(store->find(3)->status, NotificationStatus::Scheduled);
    EXPECT_FALSE(store->find(22));
    ASSERT_EQ(log.all().size(), 1u);
    EXPECT_TRUE(log.all()[0].starts_with("Notifications: cannot be kept in the file for now"))
        << log.all()[0];

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    store->markDelivered("2026-06-04T12:00:00");
    EXPECT_FALSE(store->hasPending());
    EXPECT_EQ(log.all().size(), 1u);
    store.reset();
    const auto entries = NotificationStore::open(file, nullptr)->entries();
    ASSERT_EQ(entries.size(), 21u);
    EXPECT_EQ(entries[0].status, NotificationStatus::Delivered);
}

// An outage that only the delivery marking met ends with the marking that goes through:
// the next write lands at once, and a later outage is said again.
TEST_F(StoreTest, AnOutageOfTheMarkingEndsWhenAMarkingLands) {
    Log log(false);
    auto store = NotificationStore::open(file, &log);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
    const auto lock = [&] {
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    };
    const auto unlock = [&] {
        ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    };
    lock();
    store->markDelivered("2026-06-01T12:00:00");
    ASSERT_EQ(log.all().size(), 1u);
    unlock();
    store->markDelivered("2026-06-01T12:00:01");

    store->put(1, NotificationStatus::Scheduled, reminder("2026-06-04T12:00:00"));
    EXPECT_FALSE(store->hasPending());
    lock();
    store->markDelivered("2026-06-01T12:00:02");
    EXPECT_EQ(log.all().size(), 2u);
    unlock();
    sqlite3_close(other);
}

// An unusable file costs the keeping across runs, not the game: it starts, says so in the
// log, keeps the reminders in memory and leaves the file alone.
TEST(NotificationFile, AnUnusableOneLeavesTheGameRunningWithRemindersInMemory) {
    test::GameFixture game;
    const auto file = game.options.dataDir / NotificationStore::FILE_NAME;
    game.app.reset();
    std::filesystem::remove(file);
    std::ofstream(file) << "somebody's notes";
    game.start();
    bool said = false;
    for (const auto& line : game.app->log().all())
        said = said || line.rfind("Notifications kept in memory for this run: ", 0) == 0;
    EXPECT_TRUE(said);
    game.stage().pause(true);
    EXPECT_FALSE(game.app->services().notifications.report()["scheduled"].empty());
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "somebody's notes");
}

// The stand-in delivers what is due at start, then once per second of its wall clock, by
// the local reading of that clock.
TEST_F(StoreTest, TheStandInDeliversByTheLocalWallClockOncePerSecond) {
    test::ScopedTimeZone zone(test::CENTRAL_EUROPE);
    std::int64_t gameNs = 0;
    WallClock clock(*parseIso("2026-06-01T10:00:00Z"), [&] { return gameNs; });  // 12:00 local
    {
        auto store = NotificationStore::open(file, nullptr);
        store->put(1, NotificationStatus::Scheduled, reminder("2026-06-01T12:00:00"));
        store->put(2, NotificationStatus::Scheduled, reminder("2026-06-01T12:00:02"));
    }
    ServicePump pump;
    StandInNotifications n(NotificationStore::open(file, nullptr), pump, clock);
    EXPECT_EQ(n.status(1), NotificationStatus::Delivered);
    EXPECT_EQ(n.status(2), NotificationStatus::Scheduled);
    gameNs = 1'900'000'000;  // 12:00:01.9
    pump.pump();
    EXPECT_EQ(n.status(2), NotificationStatus::Scheduled);
    gameNs = 2'000'000'000;  // 12:00:02
    pump.pump();
    EXPECT_EQ(n.status(2), NotificationStatus::Delivered);
    EXPECT_EQ(n.report()["scheduled"].size(), 2u);
}

}  // namespace
}  // namespace plum
