// The data folder belongs to one running game, and it is found where the base-directory
// rules put it whatever folder the game is started from.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/folder_lock.h"
#include "e2e/program.h"
#include "game/encrypted_prefs.h"
#include "runtime/log.h"
#include "runtime/preferences.h"
#include "support/game_fixture.h"
#include "support/scoped_env.h"

namespace plum {
namespace {

using json = nlohmann::json;

struct DataFolder : ::testing::Test {
    test::TempFolder dir;
    std::filesystem::path settings = dir.path() / "settings.json";
    std::filesystem::path data = dir.path() / "data";

    void SetUp() override { std::ofstream(settings) << test::kTestSettings; }

    std::vector<std::string> args(std::vector<std::string> mode = {"--automation"}) const {
        std::vector<std::string> all{"--headless",
                                     "--data-dir",
                                     data.string(),
                                     "--cache-dir",
                                     (dir.path() / "cache").string(),
                                     "--settings",
                                     settings.string(),
                                     "--seed",
                                     "5"};
        all.insert(all.end(), mode.begin(), mode.end());
        return all;
    }
    static json ok(test::Program& game, const json& request) {
        json answer = game.request(request);
        EXPECT_TRUE(answer["ok"].get<bool>()) << answer.dump();
        return answer;
    }
    // One spin from tap to rest, "Later" on the review prompt should it come up.
    static void spin(test::Program& game) {
        ok(game, {{"op", "tap"}, {"sprite", "Images/bt_spin"}});
        ok(game, {{"op", "run"}, {"seconds", 15}});
        game.request({{"op", "tap"}, {"sprite", "Images/bt_gray"}});
    }
    // Every file of the data folder: its bytes and its last change, to the nanosecond.
    std::map<std::string, std::pair<std::string, long long>> files() const {
        std::map<std::string, std::pair<std::string, long long>> all;
        for (const auto& entry : std::filesystem::directory_iterator(data)) {
            std::stringstream bytes;
            bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
            struct stat info {};
            stat(entry.path().c_str(), &info);
            all[entry.path().filename().string()] = {
                bytes.str(), info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec};
        }
        return all;
    }
    // The saved spin count and credits, and whether the credits balance with the wins.
    std::pair<int, bool> savedBooks() const {
        Log log(false);
        auto prefs = Preferences::open(data / "prefs.sqlite", log);
        EncryptedPrefs store(*prefs,
                             StoreSecrets{"testpassphraseaaaaaaaaaaaaaaa0001",
                                          "testpassphrasebbbbbbbbbbbbbbb0002",
                                          {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}});
        const int spins = store.GetInt("SpinCount", 0);
        return {spins, store.GetInt("Credit", -1) == 300 + store.GetInt("WinAll", 0) - 3 * spins};
    }
};

// Two copies on one folder each saved their own credits over the other's. The second is now
// refused with its own exit code and a plain message, before it opens or writes anything,
// and the first plays on with its books whole.
TEST_F(DataFolder, ASecondCopyIsRefusedAndTheFirstsBooksBalance) {
    test::Program first(args());
    for (int i = 0; i < 10; ++i) spin(first);
    const auto before = files();
    ASSERT_TRUE(before.count("prefs.sqlite"));

    for (const auto& mode :
         std::vector<std::vector<std::string>>{{"--automation"}, {"--frames", "600"}}) {
        SCOPED_TRACE(mode[0]);
        std::string out, err;
        EXPECT_EQ(test::runToEnd(args(mode), &out, &err), kExitFolderInUse);
        EXPECT_NE(err.find("the game is already running on the data folder " + data.string()),
                  std::string::npos)
            << err;
        EXPECT_EQ(out, "");
        EXPECT_TRUE(files() == before) << "the refused copy changed the data folder";
    }

    for (int i = 0; i < 10; ++i) spin(first);
    ok(first, {{"op", "quit"}});
    ASSERT_EQ(first.finish(), 0);
    const auto [spins, balanced] = savedBooks();
    EXPECT_EQ(spins, 20);
    EXPECT_TRUE(balanced);
}

// The kernel lets go of the lock when its holder dies, however it dies.
TEST_F(DataFolder, AKilledGameLeavesTheFolderFreeForTheNext) {
    {
        test::Program holder(args());
        spin(holder);
        kill(holder.pid(), SIGKILL);
        EXPECT_EQ(holder.finish(), 128 + SIGKILL);
    }
    test::Program next(args());
    EXPECT_EQ(ok(next, {{"op", "state"}})["game"]["spin_count"], 1);
    spin(next);
    ok(next, {{"op", "quit"}});
    EXPECT_EQ(next.finish(), 0);
    EXPECT_EQ(savedBooks(), std::make_pair(2, true));
}

// The listing of kept reminders only reads; it is answered while a game holds the folder.
TEST_F(DataFolder, TheRemindersAreListedWhileAGameRuns) {
    test::Program game(args());
    ok(game, {{"op", "pause"}});  // leaving the game schedules its reminders
    std::string out, err;
    EXPECT_EQ(test::runToEnd({"--list-notifications", "--data-dir", data.string()}, &out, &err), 0)
        << err;
    EXPECT_NE(out.find("scheduled"), std::string::npos) << out << err;
    ok(game, {{"op", "quit"}});
    EXPECT_EQ(game.finish(), 0);
}

// A relative XDG_DATA_HOME would put the store in whatever folder the game starts from; it
// is ignored, the store goes below HOME, and one log line says where it is.
TEST_F(DataFolder, ARelativeXdgDataHomeIsIgnoredWithOneLogLine) {
    const auto home = dir.path() / "home";
    const auto work = dir.path() / "work";
    std::filesystem::create_directories(work);
    test::ScopedEnv h("HOME", home.c_str());
    test::ScopedEnv x("XDG_DATA_HOME", "saved");
    test::ScopedEnv c("XDG_CACHE_HOME", (dir.path() / "cache").c_str());
    test::ScopedEnv g("XDG_CONFIG_HOME", (dir.path() / "config").c_str());
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(work);
    std::string err;
    const int code = test::runToEnd(
        {"--headless", "--frames", "1", "--settings", settings.string(), "--seed", "1"}, nullptr,
        &err);
    std::filesystem::current_path(cwd);
    EXPECT_EQ(code, 0) << err;
    const auto store = home / ".local/share/plumparade";
    EXPECT_TRUE(std::filesystem::exists(store / "prefs.sqlite"));
    EXPECT_FALSE(std::filesystem::exists(work / "saved"));
    const std::string line = "Saved state in " + store.string() +
                             " (XDG_DATA_HOME \"saved\" is not an absolute path and is ignored)";
    EXPECT_NE(err.find(line), std::string::npos) << err;
    EXPECT_EQ(err.find("Saved state in"), err.rfind("Saved state in")) << err;
}

}  // namespace
}  // namespace plum
