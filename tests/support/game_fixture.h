#pragma once
// A whole game, in-process and headless: a fresh data folder, the repo's assets, test
// settings, a fixed seed, screen and clock. Taps go through the normal pointer path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/game_app.h"
#include "app/options.h"
#include "game/game.h"
#include "platform/headless/recording_audio.h"
#include "runtime/date_time.h"
#include "runtime/stage.h"
#include "runtime/ui.h"
#include "support/temp_folder.h"

namespace plum::test {

inline std::filesystem::path sourceDir() {
    const char* dir = std::getenv("PLUM_SOURCE_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::current_path();
}

// Development-only secrets of the right form.
inline const char* kTestSettings = R"({
  "store": {"passphrase_a": "testpassphraseaaaaaaaaaaaaaaa0001",
            "passphrase_b": "testpassphrasebbbbbbbbbbbbbbb0002",
            "salt": "0011223344556677"},
  "ads": {"banner_unit": "banner_test", "interstitial_unit": "interstitial_test"},
  "games_service": {"leaderboard_total_wins": "lb_total", "achievement_triple_7": "ach_7",
                    "achievement_triple_1bar": "ach_1bar", "achievement_triple_2bar": "ach_2bar",
                    "achievement_super_cherry": "ach_super", "achievement_triple_cherry": "ach_cherry",
                    "achievement_triple_3bar": "ach_3bar"}
})";

class GameFixture {
public:
    explicit GameFixture(std::uint32_t seed = 1, Screen screen = {1080, 1920, 480},
                         const std::string& clock = "2026-06-01T12:00:00Z",
                         const std::string& settings = kTestSettings) {
        settingsFile = dir.path() / "settings.json";
        std::ofstream(settingsFile) << settings;
        options.headless = true;
        options.frames = 0;
        options.dataDir = dir.path() / "data";
        options.cacheDir = dir.path() / "cache";
        options.settingsFile = settingsFile;
        options.assetsDir = sourceDir() / "assets";
        options.seed = seed;
        options.screen = screen;
        options.clock = parseIso(clock);
        start();
    }

    // Starts (again) on the same data folder, as a new launch does.
    void start() {
        app.reset();
        audio = std::make_unique<RecordingAudio>();
        app = std::make_unique<GameApp>(options, *audio, true, pictureCache, host);
        audio->setTimeSource([this] { return app->stage().timeNs(); });
    }

    Stage& stage() { return app->stage(); }
    Game& game() { return app->game(); }

    void run(double seconds) {
        const long frames = std::lround(seconds * stage().targetFrameRate());
        for (long i = 0; i < frames; ++i) stage().runTargetFrame();
    }

    // Taps the element with this sprite (normal sprite, not the pressed one).
    Node* tapSprite(const std::string& sprite) {
        Node* target = findSprite(stage().root(), sprite);
        return target ? tap(*target) : nullptr;
    }

    // Taps the centre of `target`; returns what took the press.
    Node* tap(Node& target) {
        const Vec2 p = target.worldCenter();
        Node* took = stage().pointer().press(p);
        stage().pointer().release(p);
        return took;
    }

    static Node* findSprite(Node& node, const std::string& sprite) {
        for (const auto& child : node.children()) {
            if (!child->alive()) continue;
            if (const auto* image = child->get<Image>(); image && image->sprite == sprite)
                return child.get();
            if (Node* found = findSprite(*child, sprite)) return found;
        }
        return nullptr;
    }

    // Presses "Later" on the review prompt if one is open, as a player who only spins does.
    void declineReviewPrompt() { tapSprite("Images/bt_gray"); }

    // Runs frames until the spin has ended (or `limit` seconds pass).
    bool runUntilIdle(double limit = 30) {
        for (long i = 0; i < std::lround(limit * 60); ++i) {
            if (!game().isSpinning) return true;
            stage().runTargetFrame();
        }
        return !game().isSpinning;
    }

    TempFolder dir;
    std::filesystem::path settingsFile;
    Options options;
    // A test's picture cache for the next start(), in place of the cache folder's files.
    PictureCache* pictureCache = nullptr;
    // What the host can do, for the next start().
    Host host = headlessHost();
    std::unique_ptr<RecordingAudio> audio;
    std::unique_ptr<GameApp> app;
};

}  // namespace plum::test
