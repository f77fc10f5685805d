// The free-credits screen driven from outside with a set clock: the first start's
// countdowns, collecting each reward into the store, and a player out of credits who
// collects and plays on.
#include <gtest/gtest.h>


#include "e2e/program.h"
#include "game/encrypted_prefs.h"
#include "runtime/date_time.h"
#include "runtime/log.h"
#include "runtime/preferences.h"
#include "support/headless_session.h"

namespace plum {
namespace {

using json = nlohmann::json;

// Runs the game as a separate program and checks its rewards through the state it reports and the
// preference file it keeps. The fixture's small helpers send JSON requests to one session, while
// withStore opens that session's prefs.sqlite directly with these keys. The two ways in take
// turns: the store is written before launch or read after the program has finished, not while the
// game runs. One test follows three rewards up to 630 credits and compares them with the saved
// values; the other seeds zero credits and ends in a paid spin.
const StoreSecrets kSecrets{"testpassphraseaaaaaaaaaaaaaaa0001",
                            "testpassphrasebbbbbbbbbbbbbbb0002",
                            {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}};

struct FreeCredits : ::testing::Test {
    test::HeadlessSession session{{.seed = 5}};

    void launch() { session.launch(); }
    json ok(const json& request) { return session.ok(request); }
    json free() { return ok({{"op", "state"}})["free"]; }
    int credit() { return ok({{"op", "state"}})["game"]["credit"]; }
    void tapName(const char* name) { ok({{"op", "tap"}, {"name", name}}); }
    void run(double seconds) { ok({{"op", "run"}, {"seconds", seconds}}); }
    // Watches a rewarded video from the video row to its end.
    void watchVideo() {
        // The order matters: the ad is made ready before its row is tapped, and its end is
        // reported only after the tap. The short run lets the game act on that end before a caller
        // reads the credits.
        ok({{"op", "service"},
            {"name", "rewarded"},
            {"set", {{"ready", {{"rewardedVideo", true}}}}}});
        tapName("RewardAds");
        ok({{"op", "service"}, {"name", "rewarded"}, {"set", {{"finish", "finished"}}}});
        run(0.1);
    }

    // The store as the next launch reads it.
    template <class F>
    void withStore(F use) {
        Log log(false);
        auto prefs = Preferences::open(session.dataFolder() / "prefs.sqlite", log);
        EncryptedPrefs store(*prefs, kSecrets);
        use(store);
        // Commits what the callback set, so that a launch after it finds the seeded value.
        prefs->commit();
    }
};

// Due instants are saved in whole seconds.
std::string savedForm(const json& iso) {
    // Turns the reported instant into the text form the store uses, so both compare as strings.
    // The argument must be a JSON string that parses as an instant.
    return formatGeneralDateTime(*parseIso(iso.get<std::string>()));
}

TEST_F(FreeCredits, FirstStartCountsDownAndEachCollectionPaysAndIsSaved) {
    launch();
    json f = free();
    EXPECT_EQ(f["hourly"]["timer"], "00:10:00");
    EXPECT_EQ(f["daily"]["timer"], "01:00:00");
    EXPECT_EQ(f["hourly"]["interactable"], false);
    EXPECT_EQ(f["video"]["available"], false);
    run(1);
    f = free();
    EXPECT_EQ(f["video"]["available"], true);
    EXPECT_EQ(f["video"]["claimEnabled"], true);
    EXPECT_EQ(f["hourly"]["timer"], "00:09:59");

    // The jump has to pass the longer countdown, one hour for the daily reward, so that both are
    // due.
    ok({{"op", "clock"}, {"utc", "2026-06-01T13:00:30Z"}});
    run(1.1);
    f = free();
    ASSERT_EQ(f["hourly"]["available"], true);
    ASSERT_EQ(f["daily"]["available"], true);

    ok({{"op", "tap"}, {"sprite", "Images/bt_free"}});
    tapName("HourlyObject");
    // 300 at the start plus 50; the daily reward then adds 250 and the video 30.
    EXPECT_EQ(credit(), 350);
    tapName("DailyObject");
    EXPECT_EQ(credit(), 600);
    watchVideo();
    EXPECT_EQ(credit(), 630);
    f = free();
    EXPECT_EQ(f["credits"]["_current"], 630);
    EXPECT_EQ(f["hourly"]["available"], false);
    EXPECT_EQ(f["video"]["interactable"], false);
    run(1.1);
    f = free();
    // Little over a second after collection, the new waits of four hours, one day and five minutes
    // have each lost their first second.
    EXPECT_EQ(f["hourly"]["timer"], "03:59:59");
    EXPECT_EQ(f["daily"]["timer"], "23:59:59");
    EXPECT_EQ(f["video"]["timer"], "Next ad in 04:59");

    // Taken before quitting, while the program can still answer.
    const json game = ok({{"op", "state"}})["game"];
    ok({{"op", "quit"}});
    EXPECT_EQ(session.program().finish(), 0);
    withStore([&](EncryptedPrefs& store) {
        EXPECT_EQ(store.GetInt("Credit", -1), 630);
        EXPECT_EQ(store.GetString("hourly", ""), savedForm(game["hourly"]));
        EXPECT_EQ(store.GetString("daily", ""), savedForm(game["daily"]));
        EXPECT_EQ(store.GetString("ad", ""), savedForm(game["video"]));
        // Collected at about 13:00:31, the reward is next due at 17:00:31, or 5:00:31 in 12-hour
        // form. The 15 characters leave out the last digit, so a few seconds' drift still passes.
        EXPECT_EQ(store.GetString("hourly", "").substr(0, 15), "6/1/2026 5:00:3");
    });
}

TEST_F(FreeCredits, APlayerOutOfCreditsGetsTheScreenCollectsAndPlaysOn) {
    withStore([](EncryptedPrefs& store) { store.SetInt("Credit", 0); });
    launch();
    run(1);
    ok({{"op", "tap"}, {"sprite", "Images/bt_spin"}});
    json state = ok({{"op", "state"}});
    ASSERT_EQ(state["free"]["isFreeView"], true);
    EXPECT_EQ(state["game"]["isSpinning"], false);
    // The screen covers the machine: SPIN cannot be reached until it closes.
    EXPECT_FALSE(session.program().request({{"op", "tap"}, {"sprite", "Images/bt_spin"}})["ok"]);

    watchVideo();
    EXPECT_EQ(credit(), 30);
    ok({{"op", "tap"}, {"sprite", "Images/bt_close"}});
    EXPECT_EQ(free()["isFreeView"], false);
    ok({{"op", "tap"}, {"sprite", "Images/bt_spin"}});
    state = ok({{"op", "state"}});
    EXPECT_EQ(state["game"]["isSpinning"], true);
    // The video's 30 less the 3 a spin costs, already taken while the spin is running.
    EXPECT_EQ(state["game"]["credit"], 27);
    ok({{"op", "quit"}});
    EXPECT_EQ(session.program().finish(), 0);
}

}  // namespace
}  // namespace plum
