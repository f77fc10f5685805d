// A copy of the program's folder with something wrong in it: a FIFO in place of an installed
// file, or a half-written web client module. The start either refuses plainly or goes on,
// frames and spins go on, quit ends the process within a second, and one log line says why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "e2e/program.h"
#include "support/game_fixture.h"

namespace plum {
namespace {

using json = nlohmann::json;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// How long a quit may take to end the process.
constexpr auto kQuitWithin = 1000ms;

// Opens every FIFO named for writing once `after` has passed, so that a program stuck in
// opening one for reading goes on (and the test reports it instead of hanging).
class FifoReleaser {
public:
    FifoReleaser(std::vector<fs::path> fifos, std::chrono::milliseconds after)
        : thread_([this, fifos = std::move(fifos), after] {
              const auto until = std::chrono::steady_clock::now() + after;
              while (!stop_ && std::chrono::steady_clock::now() < until)
                  std::this_thread::sleep_for(10ms);
              while (!stop_) {
                  for (const auto& fifo : fifos) {
                      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                      if (fd >= 0) {
                          released_ = true;
                          ::close(fd);
                      }
                  }
                  std::this_thread::sleep_for(10ms);
              }
          }) {}
    ~FifoReleaser() {
        stop_ = true;
        thread_.join();
    }
    // Whether a reader was ever found waiting on one of them after the wait.
    bool released() const { return released_; }

private:
    std::atomic<bool> stop_{false}, released_{false};
    std::thread thread_;
};

struct ProgramFolder : ::testing::Test {
    test::TempFolder dir;
    fs::path bin = dir.path() / "bin";
    fs::path program = bin / "plumparade";

    void SetUp() override {
        const fs::path built = test::programPath().parent_path();
        fs::create_directories(bin);
        fs::copy_file(built / "plumparade", program);
        fs::copy(built / "assets", bin / "assets", fs::copy_options::recursive);
        fs::copy_file(built / "plum_web_client.so", bin / "plum_web_client.so");
        // The promotion service on a port nobody listens on: the module is still loaded for
        // the request of a later launch.
        json settings = json::parse(test::kTestSettings);
        settings["promotion"] = {{"host", "https://127.0.0.1:9"}};
        std::ofstream(dir.path() / "settings.json") << settings.dump();
    }
    std::vector<std::string> args() const {
        return {"--headless",  "--automation",
                "--data-dir",  (dir.path() / "data").string(),
                "--cache-dir", (dir.path() / "cache").string(),
                "--settings",  (dir.path() / "settings.json").string(),
                "--seed",      "5"};
    }
    void replaceWithFifo(const fs::path& file) {
        fs::remove(file);
        ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    }
    static long linesWith(const json& lines, const std::string& text) {
        return std::count_if(lines.begin(), lines.end(), [&](const json& line) {
            return line.get<std::string>().find(text) != std::string::npos;
        });
    }
    // Plays a spin and asks for the log; quit must then end the process promptly. With
    // `awaited`, the log is asked again, a game second later each time, until a line holds
    // it (for at most 10 s of wall time): an answer of the web client's process comes when
    // it comes, and a headless game's seconds pass faster than a process starts.
    static json playAndQuit(test::Program& game, const std::string& awaited = {}) {
        EXPECT_TRUE(game.request({{"op", "run"}, {"seconds", 1}})["ok"].get<bool>());
        game.request({{"op", "tap"}, {"sprite", "Images/bt_spin"}});
        EXPECT_TRUE(game.request({{"op", "run"}, {"seconds", 15}})["ok"].get<bool>());
        json lines = game.request({{"op", "log"}})["lines"];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!awaited.empty() && linesWith(lines, awaited) == 0 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            game.request({{"op", "run"}, {"seconds", 1}});
            lines = game.request({{"op", "log"}})["lines"];
        }
        EXPECT_TRUE(game.request({{"op", "quit"}})["ok"].get<bool>());
        const auto code = game.exitWithin(kQuitWithin);
        EXPECT_TRUE(code.has_value()) << "the process lived on after quit";
        if (code) {
            EXPECT_EQ(*code, 0);
        }
        return lines;
    }
};

// The content file or the asset manifest as a FIFO: the start is refused with exit 2 and the
// reason, at once.
TEST_F(ProgramFolder, AFifoInPlaceOfTheContentOrTheManifestIsRefusedAtOnce) {
    for (const char* name : {"content.json", "manifest.json"}) {
        SCOPED_TRACE(name);
        const fs::path file = bin / "assets" / name;
        const fs::path kept = dir.path() / name;
        fs::rename(file, kept);
        replaceWithFifo(file);
        {
            FifoReleaser releaser({file}, 3000ms);
            test::Program game({"--headless", "--frames", "1", "--data-dir",
                                (dir.path() / "data").string(), "--settings",
                                (dir.path() / "settings.json").string()},
                               {}, program);
            const auto code = game.exitWithin(10s);
            EXPECT_FALSE(releaser.released()) << "the start waited on the FIFO";
            ASSERT_TRUE(code.has_value());
            EXPECT_EQ(*code, 2);
            const std::string err = game.stderrText + game.drainErrors();
            EXPECT_NE(err.find("is not a regular file"), std::string::npos) << err;
        }
        fs::remove(file);
        fs::rename(kept, file);
    }
}

// A sprite as a FIFO: the screenshot that first draws it is answered at once, with one line
// naming the sprite, and the game plays on.
TEST_F(ProgramFolder, AFifoInPlaceOfASpriteIsPassedByWhenItIsDrawn) {
#ifndef PLUM_SCREENSHOTS
    GTEST_SKIP() << "a build without the SDL renderer draws no sprite";
#endif
    const fs::path sprite = bin / "assets" / "Images" / "bt_spin.png";
    replaceWithFifo(sprite);
    fs::remove(bin / "assets" / "Images" / "bt_spin@2x.png");
    fs::create_symlink("bt_spin.png", bin / "assets" / "Images" / "bt_spin@2x.png");
    FifoReleaser releaser({sprite}, 3000ms);
    test::Program game(args(), {}, program);
    game.request({{"op", "screenshot"}, {"file", (dir.path() / "shot.png").string()}});
    EXPECT_FALSE(releaser.released()) << "drawing the sprite waited on the FIFO";
    const json lines = playAndQuit(game);
    EXPECT_EQ(linesWith(lines, "Cannot load sprite Images/bt_spin"), 1) << lines.dump();
    EXPECT_EQ(linesWith(lines, "is not a regular file"), 1) << lines.dump();
}

// What a half-written update or a FIFO leaves in place of the web client module. The first
// launch asks the web nothing; the second loads the module for its promotion request.
TEST_F(ProgramFolder, ABrokenWebClientModuleTurnsTheBannerOffWithOneLine) {
    struct Case {
        const char* what;
        std::uintmax_t cut;  // bytes kept; 0: a FIFO
    };
    const fs::path module = bin / "plum_web_client.so";
    const auto whole = fs::file_size(module);
    for (const Case& c : {Case{"cut at 12,288 bytes", 12288}, Case{"cut at 40,960 bytes", 40960},
                          Case{"cut at 45,056 bytes", 45056}, Case{"cut at 64 bytes", 64},
                          Case{"a FIFO", 0}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir.path() / "data");
        fs::remove(module);
        if (c.cut) {
            ASSERT_LT(c.cut, whole);
            fs::copy_file(test::programPath().parent_path() / "plum_web_client.so", module);
            fs::resize_file(module, c.cut);
        } else {
            replaceWithFifo(module);
        }
        for (int launch = 1; launch <= 2; ++launch) {
            SCOPED_TRACE("launch " + std::to_string(launch));
            test::Program game(args(), {}, program);
            const json lines = playAndQuit(game, launch == 1 ? "" : "promotion:");
            EXPECT_EQ(linesWith(lines, "promotion:"), launch == 1 ? 0 : 1) << lines.dump();
            if (launch == 2) {
                EXPECT_EQ(linesWith(lines, c.cut ? "is cut short" : "is not a regular file"), 1)
                    << lines.dump();
            }
        }
    }
}

}  // namespace
}  // namespace plum
