// Screenshots named by automation or --screenshot never land on the game's own files: the
// saved state, the cache, the settings and the assets stay byte for byte as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/program.h"
#include "support/game_fixture.h"
#include "support/scoped_env.h"

namespace plum {
namespace {

using json = nlohmann::json;

#ifdef PLUM_SCREENSHOTS
std::string bytesOf(const std::filesystem::path& file) {
    std::stringstream bytes;
    bytes << std::ifstream(file, std::ios::binary).rdbuf();
    return bytes.str();
}

struct ScreenshotTarget : ::testing::Test {
    test::TempFolder dir;
    std::filesystem::path data = dir.path() / "data";
    std::filesystem::path cache = dir.path() / "cache";
    std::filesystem::path config = dir.path() / "config" / "plumparade";
    std::filesystem::path assets = dir.path() / "assets";
    std::filesystem::path settings = dir.path() / "settings.json";
    // The window's place is kept below XDG_CONFIG_HOME.
    test::ScopedEnv configHome{"XDG_CONFIG_HOME", (dir.path() / "config").c_str()};

    void SetUp() override {
        std::ofstream(settings) << test::kTestSettings;
        std::filesystem::copy(test::sourceDir() / "assets", assets,
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(config);
        std::ofstream(config / "window.json") << R"({"x": 10, "y": 20, "w": 540, "h": 960})";
        std::filesystem::create_directories(cache);
        // A picture of the cache's own: even a PNG there is not replaced.
        std::filesystem::copy_file(assets / "Images/bg.png", cache / "plum_orchard.png");
    }
    std::vector<std::string> args(std::vector<std::string> mode) const {
        std::vector<std::string> all{
            "--headless", "--data-dir",    data.string(), "--cache-dir",     cache.string(),
            "--assets",   assets.string(), "--settings",  settings.string(), "--seed",
            "3"};
        all.insert(all.end(), mode.begin(), mode.end());
        return all;
    }
};

TEST_F(ScreenshotTarget, RequestsAimedAtTheGamesFilesAreRefusedAndLeaveThemAlone) {
    test::Program game(args({"--automation"}));
    const auto ok = [&](const json& request) {
        const json answer = game.request(request);
        EXPECT_TRUE(answer["ok"].get<bool>()) << answer.dump();
    };
    ok({{"op", "tap"}, {"sprite", "Images/bt_spin"}});
    ok({{"op", "run"}, {"seconds", 15}});
    ok({{"op", "pause"}});  // the reminders' file is made
    ok({{"op", "resume"}});
    ok({{"op", "run"}, {"seconds", 1}});

    // Outside the game's folders: a link to the store, a text file, a name cut by a NUL.
    std::filesystem::create_symlink(data / "prefs.sqlite", dir.path() / "link.png");
    std::ofstream(dir.path() / "notes.txt") << "the player's own notes\n";
    std::vector<std::filesystem::path> targets{data / "prefs.sqlite",
                                               data / "games.sqlite",
                                               data / "notifications.sqlite",
                                               data / "plumparade.lock",
                                               cache / "plum_orchard.png",
                                               config / "window.json",
                                               settings,
                                               assets / "manifest.json",
                                               assets / "content.json",
                                               assets / "Images/bg.png",
                                               dir.path() / "link.png",
                                               dir.path() / "notes.txt"};
    std::map<std::filesystem::path, std::string> before;
    for (const auto& file : targets) {
        ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;
        before[file] = bytesOf(file);
    }
    // New files in the game's folders are refused as well, and a dot-dot way into them.
    targets.insert(targets.end(), {data / "shot.png", cache / "shot.png", assets / "shot.png",
                                   dir.path() / "elsewhere" / ".." / "data" / "x.png"});
    std::filesystem::create_directories(dir.path() / "elsewhere");

    for (const auto& file : targets) {
        const json answer = game.request({{"op", "screenshot"}, {"file", file.string()}});
        EXPECT_FALSE(answer["ok"].get<bool>()) << file << " " << answer;
        EXPECT_NE(answer.value("error", "").find("cannot write " + file.string()),
                  std::string::npos)
            << answer;
    }
    const std::string cut = (dir.path() / "shot.png").string() + std::string(1, '\0') + ".txt";
    const json answer = game.request({{"op", "screenshot"}, {"file", cut}});
    EXPECT_FALSE(answer["ok"].get<bool>()) << answer;
    EXPECT_NE(answer.value("error", "").find("NUL"), std::string::npos) << answer;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "shot.png"));

    // No frame has run since (the game itself would write its store): every file is as it was.
    for (const auto& [file, bytes] : before) EXPECT_TRUE(bytesOf(file) == bytes) << file;

    // A picture of its own may be written, and written over.
    ok({{"op", "screenshot"}, {"file", (dir.path() / "shot.png").string()}});
    ok({{"op", "screenshot"}, {"file", (dir.path() / "shot.png").string()}});
    EXPECT_GT(std::filesystem::file_size(dir.path() / "shot.png"), 0u);
    ok({{"op", "quit"}});
    EXPECT_EQ(game.finish(), 0);
    for (const char* name : {"shot.png", "x.png"}) {
        EXPECT_FALSE(std::filesystem::exists(data / name));
        EXPECT_FALSE(std::filesystem::exists(cache / name));
        EXPECT_FALSE(std::filesystem::exists(assets / name));
    }
}

// The run saves as usual, but its picture does not go over the store: the next start opens it.
TEST_F(ScreenshotTarget, AFramesRunAimedAtTheStoreFailsAndTheStoreStaysOne) {
    ASSERT_EQ(test::runToEnd(args({"--frames", "2"})), 0);
    const auto store = data / "prefs.sqlite";
    std::string out, err;
    EXPECT_EQ(test::runToEnd(args({"--frames", "2", "--screenshot", store.string()}), &out, &err),
              1);
    EXPECT_NE(err.find("cannot write " + store.string() + ": it lies in the game's data folder"),
              std::string::npos)
        << err;
    EXPECT_EQ(bytesOf(store).substr(0, 16), std::string("SQLite format 3") + '\0');
    // A name relative to the folder the game starts in, here the data folder itself.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(data);
    const int code =
        test::runToEnd(args({"--frames", "2", "--screenshot", "new.png"}), nullptr, &err);
    std::filesystem::current_path(cwd);
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("cannot write new.png: it lies in the game's data folder"),
              std::string::npos)
        << err;
    EXPECT_FALSE(std::filesystem::exists(data / "new.png"));
    EXPECT_EQ(test::runToEnd(args({"--frames", "2"}), nullptr, &err), 0) << err;
}
#endif

}  // namespace
}  // namespace plum
