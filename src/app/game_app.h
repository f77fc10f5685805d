#pragma once
// Everything one run of the game is made of, wired together: settings, content, assets,
// the preferences and the encrypted store on top of them, the stage with its four empty
// container views, and the controller. main() makes one; the end-to-end tests may too.
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "app/app_services.h"
#include "app/options.h"
#include "app/settings.h"
#include "app/content_file.h"
#include "app/folder_lock.h"
#include "game/rules/random.h"
#include "runtime/assets.h"
#include "runtime/host.h"
#include "runtime/log.h"
#include "runtime/stage.h"
#include "runtime/wall_clock.h"
#include "services/ad_units.h"
#include "services/game_service_ids.h"

namespace plum {

class AudioOutput;
class EncryptedPrefs;
class Game;
class PictureCache;
class Preferences;

// A start-up failure the player must be told about; the program exits with code 2.
class StartupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The headless program's host: threads, no window, no opener, files durable once written;
// a failed start is told on standard error.
Host headlessHost();
// What a failed start says in a terminal: "plumparade: why" on standard error.
void tellStartFailureOnStandardError(const std::string& why);

class GameApp {
public:
    // `followGameTime`: the wall clock advances with game time (headless) rather than with
    // the system clock. `pictureCache`: a test's, in place of the cache folder's files; it
    // outlives the app. `host`: what the host can do (host.h). `dataFolder`: the data
    // folder's lock when the caller took it already (before starting threads of its own);
    // otherwise the app takes it. Throws StartupError, and FolderInUse when another running
    // game holds the data folder.
    GameApp(const Options& options, AudioOutput& audio, bool followGameTime,
            PictureCache* pictureCache = nullptr, Host host = headlessHost(),
            std::unique_ptr<FolderLock> dataFolder = {});
    ~GameApp();

    // Takes the data folder's lock (none in the browser, which keeps to one tab in its own
    // way). Throws FolderInUse, or StartupError when the lock file cannot be used.
    static std::unique_ptr<FolderLock> holdDataFolder(const Options& options);

    Stage& stage() { return *stage_; }
    Game& game() { return *game_; }
    // What the drivers and automation read of the game, without its header.
    std::string stateJson() const;
    nlohmann::json describeState() const;
    bool reelsMoving() const;
    // Played by touch (the host says so): the help lists taps, not keys.
    void setTouchPlay(bool touch);
    // The window's fullscreen as the settings screen reads and switches it (none headless).
    void setFullscreenControl(std::function<bool()> isOn, std::function<void(bool)> set);
    Log& log() { return log_; }
    const Assets& assets() const { return assets_; }
    const Options& options() const { return options_; }
    EncryptedPrefs& store() { return *encrypted_; }
    Preferences& preferences() { return *prefs_; }
    AppServices& services() { return *services_; }
    const Host& host() const { return host_; }
    // Where the host's events go (minimised, hidden, left, first frame shown).
    HostEvents& events() { return *events_; }

    // How long quit waits for another process's lock on the store.
    static constexpr std::chrono::milliseconds QUIT_SAVE_WAIT{3000};

    // Writes what is pending to the preferences: on quit (through events().quit() in a
    // host). False when some of it could not be saved within QUIT_SAVE_WAIT; unsaved() then
    // names it.
    bool quit();
    const std::string& unsaved() const { return unsaved_; }

private:
    // After the frame's commit: the host makes the files durable when the preferences wrote,
    // or another store wrote since the last time.
    void makeDurableIfWritten(bool preferencesWrote);

    Options options_;
    Host host_;
    std::unique_ptr<HostEvents> events_;  // over the stage
    Log log_;
    Settings settings_;
    GameContent content_;
    GameServiceIds serviceIds_;
    AdUnits adUnits_;
    Assets assets_;
    Random random_;
    std::unique_ptr<WallClock> clock_;
    std::unique_ptr<FolderLock> lock_;  // held until everything of the data folder is closed
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<EncryptedPrefs> encrypted_;
    std::unique_ptr<AppServices> services_;  // outlives the stage: the game may call it
    std::unique_ptr<Stage> stage_;
    Game* game_ = nullptr;
    std::string unsaved_;
    std::int64_t durableStoreWrites_ = 0;  // the other stores' writes at the last copy
};

}  // namespace plum
