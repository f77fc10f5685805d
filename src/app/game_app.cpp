/*
 * Builds one run of the game in dependency order and takes it down again. Settings, content and
 * assets load first. Then the data folder is locked before its store is opened, and clock, stage,
 * services and controller are made on top of each other. Failures in the wrapped loading steps
 * surface as StartupError, while a folder held by another game keeps its own exception type. While
 * running, the stage's flush commits the preferences and, if something was written, asks the host
 * to make the files durable; quit() goes the same way but waits for a locked store.
 */
#include "app/game_app.h"

#include <iostream>
#include <random>

#include "app/folder_lock.h"
#include "game/encrypted_prefs.h"
#include "game/game.h"
#include "runtime/preferences.h"

namespace plum {

namespace {

// Runs one loading step and passes its result on, turning any other standard exception into a
// StartupError with the same text. Being an expression, it can guard a single member in the
// constructor's initialiser list.
template <class F>
auto startupStep(F step) {
    try {
        return step();
    } catch (const StartupError&) {
        // StartupError is itself a std::exception, so without this handler the next one would
        // catch it and build a second one.
        throw;
    } catch (const std::exception& e) {
        throw StartupError(e.what());
    }
}

// The cache holds only what can be fetched again, so a cache path that is no folder costs
// nothing but the cache: one line says so.
void checkCacheFolder(const std::filesystem::path& folder, Log& log) {
    // The error_code overloads report failure without throwing, so an unreadable path cannot stop
    // the start. A path that does not exist yet is passed over silently.
    std::error_code error;
    if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error))
        log.write("Cache folder \"" + folder.string() + "\" is not a folder; nothing is cached");
}

// Every sound content.json names must be one the asset manifest lists: a sound missing
// there would fail only when it is first played.
void requireContentSounds(const GameContent& content, const Assets& assets,
                          const std::filesystem::path& assetsDir) {
    std::vector<const SoundClip*> clips{&content.buttonSound, &content.stopSound, &content.winSound,
                                        &content.loseSound, &content.creditSound};
    // Pointers into `content` avoid copying the clips; they are used only within this call.
    for (const SoundClip& clip : content.reelSound) clips.push_back(&clip);
    for (const SoundClip* clip : clips)
        if (!assets.soundFile(clip->path))
            throw StartupError("the content file " + (assetsDir / "content.json").string() +
                               " names the sound \"" + clip->path +
                               "\", which the asset manifest does not list");
}

std::uint32_t seedFrom(const Options& options) {
    // This tests whether a seed was given, not its value, so a seed of 0 is used as it stands.
    if (options.seed) return *options.seed;
    std::random_device device;
    return device();
}

}  // namespace

void tellStartFailureOnStandardError(const std::string& why) {
    std::cerr << "plumparade: " << why << '\n';
}

Host headlessHost() {
    Host host;
    host.threads = BackgroundWork::kHasThreads;
    host.startFailed = tellStartFailureOnStandardError;
    return host;
}

std::unique_ptr<FolderLock> GameApp::holdDataFolder(const Options& options) {
#ifdef __EMSCRIPTEN__
    (void)options;
    return nullptr;
#else
    try {
        return std::make_unique<FolderLock>(options.dataDir);
    } catch (const FolderInUse&) {
        // FolderInUse must leave unchanged: it has an exit code of its own (3), while a
        // StartupError ends the program with 2.
        throw;
    } catch (const std::exception& e) {
        throw StartupError(e.what());
    }
#endif
}

// The initialisers run in the order the header declares the members, so `settings_` must stay
// declared before `serviceIds_` and `adUnits_`, which read `settings_.raw`.
GameApp::GameApp(const Options& options, AudioOutput& audio, bool followGameTime,
                 PictureCache* pictureCache, Host host, std::unique_ptr<FolderLock> dataFolder)
    : options_(options),
      host_(std::move(host)),
      settings_(startupStep([&] { return loadSettings(options.settingsFile); })),
      content_(startupStep([&] { return loadContent(options.assetsDir / "content.json"); })),
      serviceIds_(startupStep([&] { return gameServiceIdsFrom(settings_.raw); })),
      adUnits_(startupStep([&] { return adUnitsFrom(settings_.raw); })),
      assets_(startupStep([&] { return Assets::load(options.assetsDir); })),
      random_(seedFrom(options)) {
    requireContentSounds(content_, assets_, options.assetsDir);
    if (!options.folderNote.empty()) log_.write(options.folderNote);
    // Before anything of the data folder is opened: a second copy touches none of it.
    lock_ = dataFolder ? std::move(dataFolder) : holdDataFolder(options);
    // A lock object can exist without holding the folder, in which case its note says why; in the
    // browser there may be no lock object at all.
    if (lock_ && !lock_->note().empty()) log_.write(lock_->note());
    prefs_ = startupStep([&] { return Preferences::open(options.dataDir / "prefs.sqlite", log_); });
    checkCacheFolder(options.cacheDir, log_);
    encrypted_ = std::make_unique<EncryptedPrefs>(*prefs_, settings_.store);

    const Ticks start = options.clock.value_or(WallClock::systemNow());
    if (followGameTime) {
        // The stage is made further down and needs this clock first, so the function looks
        // `stage_` up at each call and answers 0 while there is none.
        clock_ =
            std::make_unique<WallClock>(start, [this] { return stage_ ? stage_->timeNs() : 0; });
    } else {
        clock_ = std::make_unique<WallClock>();
        if (options.clock) clock_->set(*options.clock);
    }

    const auto work =
        host_.threads ? BackgroundWork::Mode::OwnThread : BackgroundWork::Mode::MainThread;
    stage_ = std::make_unique<Stage>(
        StageServices{log_, *clock_, audio, assets_, random_, options.screen, work});
    events_ = std::make_unique<HostEvents>(*stage_, host_);
    stage_->addFlushListener([this] {
        // Asked before the commit, which may empty the pending list. The host hears of a
        // preferences write only when something was pending and the commit succeeded.
        const bool writes = prefs_->hasPending();
        makeDurableIfWritten(prefs_->commit() && writes);
    });
    HttpOptions http;
    http.caFile = settings_.promotion.caFile;
    if (host_.moduleAfterFirstFrame) http.mayLoad = [this] { return events_->firstFrameShown(); };
    http.unreadableCaFile = [this] {
        log_.write("promotion: the ca_file holds no readable certificate; system authorities only");
    };
    http.unavailable = [this](const std::string& why) {
        log_.write("promotion: no banner this run, " + why);
    };
    if (settings_.promotion.host.empty())
        log_.write("Promotion banner off: the settings name no promotion host");
    services_ = std::make_unique<AppServices>(
        stage_->servicePump(), stage_->background(), *clock_, log_,
        AppServices::Where{options.cacheDir, options.dataDir, !options.headless}, serviceIds_,
        http);
    if (host_.openUrl) services_->system.opener = host_.openUrl;

    // The four empty container views the controller finds by name.
    for (const char* name : {"GameView", "FreeView", "InfoView", "BannerView"})
        stage_->root().addChild(name);

    Node& controller = stage_->root().addChild("Game");
    game_ = &controller.add<Game>(GameContext{*encrypted_, content_, serviceIds_, adUnits_,
                                              services_->forGame(pictureCache),
                                              settings_.promotion.host,
                                              settings_.promotion.storeScheme,
                                              settings_.storePage});
    // The size comes from the controller, so this follows its creation. It also precedes the two
    // screen layers below, which get their size separately.
    for (const auto& view : stage_->root().children())
        if (view.get() != &controller) view->size = {game_->W_WIDTH, game_->W_HEIGHT};
    // The games service's own screens, drawn over every view of the game.
    Node& gamesScreens = stage_->root().addChild("GamesService");
    gamesScreens.size = {game_->W_WIDTH, game_->W_HEIGHT};
    services_->games.setScreenHost(gamesScreens, {game_->W_WIDTH, game_->W_HEIGHT});
    // The advert stand-ins draw above everything; only a window player's run plays them on
    // its own, automation tells them what happens.
    Node& adverts = stage_->root().addChild("Adverts");
    services_->showAdverts(adverts, {game_->W_WIDTH, game_->W_HEIGHT}, game_->BANNER_HEIGHT,
                           !followGameTime && !options.automation);
    // Comes last because the start hook may use the services and screen layers set up above.
    stage_->startPending();
    stage_->flush();  // the start hook's writes land before the first frame
}

GameApp::~GameApp() {
    // reset() clears the pointer before it deletes the stage, so a clock that follows game time
    // reads 0, not a dying stage, if a component asks during teardown.
    stage_.reset();  // components first: they may still reach the store
}

std::string GameApp::stateJson() const {
    return game_->stateJson();
}

nlohmann::json GameApp::describeState() const {
    return game_->stateSections.describe();
}

void GameApp::setTouchPlay(bool touch) {
    game_->touchPlay = touch;
}

void GameApp::setFullscreenControl(std::function<bool()> isOn, std::function<void(bool)> set) {
    game_->windowFullscreen = std::move(isOn);
    game_->setWindowFullscreen = std::move(set);
}

bool GameApp::reelsMoving() const {
    return game_->spin().reelsMoving();
}

void GameApp::makeDurableIfWritten(bool preferencesWrote) {
    if (!host_.makeDurable || !services_) return;
    const std::int64_t storeWrites = services_->storeWrites();
    // A copy is made when either side wrote. With 4 store writes remembered, a count of 4 and no
    // preferences write returns here; a count of 5 goes on and is remembered, so the next
    // unchanged frame copies nothing.
    if (!preferencesWrote && storeWrites == durableStoreWrites_) return;
    durableStoreWrites_ = storeWrites;
    host_.makeDurable();
}

bool GameApp::quit() {
    stage_->flush();
    // Flushing has already run the frame's commit, so what is pending here is what that could not
    // save. If nothing is left, `writes` is false and the host is not asked again for the same
    // preferences.
    const bool writes = prefs_->hasPending();
    if (prefs_->commitWithin(QUIT_SAVE_WAIT)) {
        makeDurableIfWritten(writes);
        return true;
    }
    std::string keys;
    // Joins the names with commas: keys a and b give "a, b". The text kept in `unsaved_` is also
    // what makes a session ended by the "quit" op return 1.
    for (const auto& key : encrypted_->pendingKeys()) keys += (keys.empty() ? "" : ", ") + key;
    unsaved_ = "not saved on quit (" + prefs_->failure() + "): " + keys;
    log_.write("Preferences " + unsaved_);
    return false;
}

}  // namespace plum
