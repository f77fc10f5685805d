// The game against the development promotion server, both run as programs: the second
// launch asks, downloads, caches and shows the banner, "DOWNLOAD" opens the link, and the
// third launch shows the banner from the cache without downloading it.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "e2e/program.h"
#include "support/headless_session.h"
#include "support/hostile_pictures.h"

namespace plum {
namespace {

using json = nlohmann::json;

// plum_promo_server on a free port, stopped when the test ends (it would stop by itself).
class PromoServer {
public:
    // `picture`: the banner it serves, in place of its own.
    explicit PromoServer(const std::filesystem::path& folder,
                         const std::filesystem::path& picture = {}) {
        int out[2];
        if (pipe(out)) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, out[1]);
        const std::string exe = (test::programPath().parent_path() / "plum_promo_server").string();
        std::vector<std::string> args{exe,         "--port", "0", "--dir", folder.string(),
                                      "--minutes", "2"};
        if (!picture.empty()) args.insert(args.end(), {"--picture", picture.string()});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("cannot start " + exe);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        output_ = fdopen(out[0], "r");
        char line[512] = {};
        if (!fgets(line, sizeof line, output_)) throw std::runtime_error("the server said nothing");
        // "promotion server on https://127.0.0.1:PORT, authority in ..."
        const std::string text = line;
        const auto start = text.find("https://");
        origin = text.substr(start, text.find(',', start) - start);
    }
    ~PromoServer() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        fclose(output_);
    }
    std::string origin;

private:
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
};

class AgainstPromoServer : public ::testing::Test {
protected:
    AgainstPromoServer() : server(dir.path() / "promo") {
        json settings = json::parse(test::kTestSettings);
        settings["promotion"] = {{"host", server.origin}, {"ca_file", "promo/ca.pem"}};
        session.next().settings = settings.dump();
        session.next().more = {"--cache-dir", (dir.path() / "cache").string()};
    }

    std::unique_ptr<test::Program> launch() { return session.start(); }
    static json ok(test::Program& game, json request) {
        json answer = game.request(request);
        EXPECT_TRUE(answer.value("ok", false)) << answer.dump();
        return answer;
    }
    // Runs the game in steps of a tenth of a second until the banner shows (at most 10 s of
    // wall time); the network answers meanwhile.
    static bool untilBanner(test::Program& game) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (ok(game, {{"op", "state"}})["game"]["isBanner"].get<bool>()) return true;
            ok(game, {{"op", "run"}, {"seconds", 0.1}});
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    static json kinds(const json& calls) {
        json out = json::array();
        for (const auto& c : calls)
            out.push_back(c["call"].get<std::string>() +
                          (c.contains("kind") ? " " + c["kind"].get<std::string>()
                                              : " " + std::to_string(c["status"].get<int>())));
        return out;
    }

    test::HeadlessSession session{{.seed = 5}};
    const test::TempFolder& dir = session.folder();
    PromoServer server;
};

TEST_F(AgainstPromoServer, SecondLaunchDownloadsAndShowsAndTheThirdShowsFromTheCache) {
#ifndef PLUM_WITH_SDL_PICTURES
    GTEST_SKIP() << "a build without the picture codec shows no downloaded banner";
#endif
    {
        auto first = launch();
        ok(*first, {{"op", "run"}, {"seconds", 1}});
        EXPECT_EQ(ok(*first, {{"op", "service"}, {"name", "http"}})["calls"], json::array());
        ok(*first, {{"op", "quit"}});
    }
    {
        auto second = launch();
        ASSERT_TRUE(untilBanner(*second));
        const json calls = ok(*second, {{"op", "service"}, {"name", "http"}})["calls"];
        EXPECT_EQ(kinds(calls), (json{"get text", "done 200", "get picture", "done 200"}));
        EXPECT_EQ(calls[2]["url"], server.origin + "/promo/plum_orchard.png");
        // Kept off the main thread, shortly after it is shown.
        const auto kept = dir.path() / "cache" / "plum_orchard.png";
        for (int i = 0; i < 200 && !std::filesystem::exists(kept); ++i) {
            ok(*second, {{"op", "run"}, {"seconds", 0.1}});
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(std::filesystem::exists(kept));
        ok(*second, {{"op", "tap"}, {"name", "BannerDownload"}});
        EXPECT_EQ(ok(*second, {{"op", "service"}, {"name", "system"}})["calls"],
                  (json{{{"call", "open_url"}, {"url", server.origin + "/more-games"}}}));
        EXPECT_FALSE(ok(*second, {{"op", "state"}})["game"]["isBanner"].get<bool>());
        ok(*second, {{"op", "quit"}});
    }
    {
        auto third = launch();
        ASSERT_TRUE(untilBanner(*third));
        EXPECT_EQ(kinds(ok(*third, {{"op", "service"}, {"name", "http"}})["calls"]),
                  (json{"get text", "done 200"}));
        ok(*third, {{"op", "quit"}});
    }
}

// A banner made to cost minutes of decoding: a progressive JPEG of 30,000 scans and a PNG
// whose image data inflates to 2 GiB past its rows. The download completes, frames go on,
// no banner shows, and quit ends the process within a second, whatever the decoder is doing.
TEST_F(AgainstPromoServer, ACostlyBannerNeitherShowsNorHoldsTheQuit) {
#ifndef PLUM_WITH_SDL_PICTURES
    GTEST_SKIP() << "a build without the picture codec decodes no banner";
#endif
    struct Case {
        const char* what;
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<Case> cases{
        {"a progressive JPEG of 30,000 scans", "many_scans.jpg",
         test::progressiveJpeg(1080, 1920, 30000)},
        {"a PNG with 2 GiB of extra image data", "extra_data.png",
         test::pngWithExtraData(1080, 1920, 2048)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::HeadlessSession hostileSession;
        const auto folder = hostileSession.folder().path();
        const auto picture = folder / c.name;
        std::ofstream(picture, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()),
                   static_cast<std::streamsize>(c.bytes.size()));
        PromoServer hostile(folder / "promo", picture);
        json settings = json::parse(test::kTestSettings);
        settings["promotion"] = {{"host", hostile.origin}, {"ca_file", "promo/ca.pem"}};
        hostileSession.next().settings = settings.dump();
        hostileSession.next().more = {"--cache-dir", (folder / "cache").string()};
        {
            auto first = hostileSession.start();
            ok(*first, {{"op", "run"}, {"seconds", 1}});
            ok(*first, {{"op", "quit"}});
            ASSERT_EQ(first->exitWithin(std::chrono::seconds(5)), 0);
        }
        auto second = hostileSession.start();
        // Until the picture has come (at most 10 s of wall time).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        json calls = json::array();
        while (calls.size() < 4 && std::chrono::steady_clock::now() < deadline) {
            ok(*second, {{"op", "run"}, {"seconds", 0.1}});
            const json answer = ok(*second, {{"op", "service"}, {"name", "http"}});
            for (const auto& call : answer["calls"]) calls.push_back(call);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(kinds(calls), (json{"get text", "done 200", "get picture", "done 200"}))
            << ok(*second, {{"op", "log"}}).dump();
        // Frames go on while whatever the picture costs is paid off the main thread.
        const double before = ok(*second, {{"op", "run"}, {"seconds", 0}})["time"].get<double>();
        const double after = ok(*second, {{"op", "run"}, {"seconds", 1}})["time"].get<double>();
        EXPECT_NEAR(after - before, 1.0, 0.05);
        EXPECT_FALSE(ok(*second, {{"op", "state"}})["game"]["isBanner"].get<bool>());
        ok(*second, {{"op", "quit"}});
        const auto code = second->exitWithin(std::chrono::milliseconds(1000));
        EXPECT_TRUE(code.has_value()) << "the process lived on after quit";
        EXPECT_FALSE(std::filesystem::exists(folder / "cache" / c.name));
    }
}

}  // namespace
}  // namespace plum
