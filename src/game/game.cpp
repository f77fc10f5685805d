// The controller: construction, the creation and start hooks, the frame and pause hooks, the
// design frame of the creation hook, and the record as automation's "state" shows it.
#include "game/game.h"

#include <nlohmann/json.hpp>

#include "game/reward_rule.h"
#include "game/rules/random.h"
#include "reels/big_win.h"
#include "reels/number.h"
#include "reels/reel_set.h"
#include "rewards/due_clamp.h"
#include "runtime/date_time.h"
#include "runtime/log.h"
#include "runtime/stage.h"
#include "services/ads_controller.h"
#include "services/utilities.h"
#include "ui/free_credits_screen.h"

namespace plum {

Game* Game::theGame = nullptr;

// Construction: the content values, and the achievement identifiers by win type - 1.
Game::Game(GameContext context)
    : context_(context),
      saved_(context.prefs),
      spin_(saved_),
      isSpinning(spin_.record().isSpinning),
      spin_count(spin_.record().spinCount),
      lucky_timer(spin_.record().luckyTimer),
      hourly(rewards_.record().due[0]),
      daily(rewards_.record().due[1]),
      video(rewards_.record().due[2]),
      ticks(rewards_.record().ticks),
      isHourly(rewards_.record().available[0]),
      isDaily(rewards_.record().available[1]),
      isVideoReady(rewards_.record().available[2]),
      credit(spin_.record().credit),
      bet(spin_.record().bet),
      win(spin_.record().win),
      reel(spin_.reel()),
      paylines(spin_.paylines()),
      reel_index(spin_.reelIndex()),
      reel_item(spin_.reelItem()),
      win_type(spin_.winType()),
      payline_win(spin_.paylineWin()),
      reel_status(spin_.reelStatus()),
      machine_status(spin_.machineStatus()),
      machine_win(spin_.machineWin()) {
    const GameContent& c = context.content;
    buttonSound = c.buttonSound;
    stopSound = c.stopSound;
    winSound = c.winSound;
    loseSound = c.loseSound;
    creditSound = c.creditSound;
    reelSound = c.reelSound;
    androidGameId = c.androidGameId;
    enableTestMode = c.enableTestMode;
    if (!context.promotionHost.empty())
        CROSS_URL = context.promotionHost + "/cross/?title=" + PROJECT_ID;

    const GameServiceIds& ids = context.serviceIds;
    achievementID = {ids.achievement_super_cherry, ids.achievement_triple_cherry,
                     ids.achievement_triple_7,     ids.achievement_triple_3bar,
                     ids.achievement_triple_2bar,  ids.achievement_triple_1bar};
    addStateSections();
    Utilities::useBridge(&context.services.bridge);
}

Game::~Game() {
    if (listening_) context_.services.rewarded.registerListener(nullptr);
    if (theGame == this) theGame = nullptr;
    Utilities::useBridge(nullptr);
}

MainScreen* Game::mainScreen() const {
    return gameView_.component<MainScreen>();
}

ReelSet* Game::reelSet() const {
    const MainScreen* screen = mainScreen();
    return screen ? screen->reels() : nullptr;
}

Label* Game::winNumber() const {
    const MainScreen* screen = mainScreen();
    return screen ? screen->winLabel() : nullptr;
}

Label* Game::betNumber() const {
    const MainScreen* screen = mainScreen();
    return screen ? screen->betLabel() : nullptr;
}

Node* Game::freeCredit() const {
    const MainScreen* screen = mainScreen();
    return screen ? screen->freeButton() : nullptr;
}

Image* Game::paylineImage() const {
    const MainScreen* screen = mainScreen();
    return screen ? screen->payline() : nullptr;
}

BigWin* Game::bigWin() const {
    return gameView_.component<BigWin>();
}

Node* Game::show() const {
    const BigWin* effect = bigWin();
    return effect ? effect->sprite() : nullptr;
}

bool Game::isRunEffect() const {
    const BigWin* effect = bigWin();
    return effect && effect->running();
}

float Game::timerEffect() const {
    const BigWin* effect = bigWin();
    return effect ? effect->timer() : 0;
}

Number* Game::creditNumber() const {
    const MainScreen* screen = mainScreen();
    return screen ? screen->credits() : nullptr;
}

Number* Game::creditNumber_free() const {
    const FreeCreditsScreen* screen = freeCreditsScreen();
    return screen ? screen->credits() : nullptr;
}

AdsController* Game::adsController() const {
    return node().get<AdsController>();
}

FreeCreditsScreen* Game::freeCreditsScreen() const {
    return freeView_.component<FreeCreditsScreen>();
}

Button* Game::rewardButton(int row) const {
    const FreeCreditsScreen* screen = freeCreditsScreen();
    return screen ? screen->button(row) : nullptr;
}

Label* Game::rewardTimer(int row) const {
    const FreeCreditsScreen* screen = freeCreditsScreen();
    return screen ? screen->countdown(row) : nullptr;
}

Label* Game::rewardClaim(int row) const {
    const FreeCreditsScreen* screen = freeCreditsScreen();
    return screen ? screen->claim(row) : nullptr;
}

Reel* Game::reelAt(int index) const {
    ReelSet* set = reelSet();
    return set ? set->reel(index) : nullptr;
}

int Game::R(int lo, int hi) {
    return stage()->random().range(lo, hi);
}

// Creation hook: screen metrics, the advert banner's request and runtime settings, the two audio
// sources, the games service's silent sign-in, and last the channel of the return reminders.
void Game::onCreate() {
    stage()->setGravity({0, 0});  // kept as the creation hook makes it; nothing reads it
    computeScreenMetrics();
    node().add<AdsController>(context_.services.ads, context_.adUnits).InitAds();
    stage()->setTargetFrameRate(60);
    stage()->setFixedStep(0.005);

    sound_.attach(node().add<AudioSource>());
    auto& reelLoop = node().add<AudioSource>();
    reelLoop.volume = 1;
    reelLoop.loop = true;
    reelLoop.clip = reelSound.empty() ? SoundClip{} : reelSound[0];
    reelLoop_.attach(reelLoop);
    signInWithoutPrompt();
    RegisterNotificationChannel();
}

// A kept due instant further ahead than its own interval was set by a clock that has been
// put back since; it is brought back to now plus the interval (the latest a collection now
// could make it), so the reward never waits for the whole difference and never comes early.
void Game::bringBackFarAheadDueTimes(Ticks now, Log& log) {
    std::string broughtBack;
    std::array<Ticks, TimedRewards::COUNT> due = rewards_.record().due;
    for (const RewardRule* rule : {&RewardRule::hourly, &RewardRule::daily, &RewardRule::video}) {
        Ticks& kept = due[static_cast<std::size_t>(rule->row)];
        if (const auto latest = dueBroughtBack(kept, now, rule->interval)) {
            broughtBack += (broughtBack.empty() ? "" : ", ") +
                           std::string(SavedGame::keyOf(rule->key)) + " " + formatIso(kept) +
                           " to " + formatIso(*latest);
            kept = *latest;
        }
    }
    rewards_.restore(due[0], due[1], due[2]);
    if (!broughtBack.empty())
        log.write("Rewards due further ahead than their interval (the clock was set back): " +
                  broughtBack);
}

// Start hook: load the saved state, build the rules' arrays and the screens.
void Game::onStart() {
    theGame = this;
    const std::array<int, REEL_COUNT> lengths{rules::STRIP_LENGTH, rules::STRIP_LENGTH,
                                              rules::STRIP_LENGTH};
    const SavedGame::Loaded loaded = saved_.load(stage()->clock().now(), lengths, MAXBET);
    isSound = loaded.sound;
    isReview = loaded.review;
    volume = loaded.volume;
    applyVolume();
    rewards_.restore(loaded.hourly, loaded.daily, loaded.ad);
    bringBackFarAheadDueTimes(stage()->clock().now(), stage()->log());
    saved_.set(SavedInstant::Hourly, hourly);
    saved_.set(SavedInstant::Daily, daily);
    saved_.set(SavedInstant::Ad, video);
    spin_.restore(loaded);

    Node& root = stage()->root();
    // The program made the screens' containers, under these names, before the start hook.
    auto container = [&root](const char* name) {
        Node* node = root.find(name);
        return node ? NodeHandle(*node) : NodeHandle();
    };
    gameView_ = container("GameView");
    freeView_ = container("FreeView");
    infoView_ = container("InfoView");
    bannerView_ = container("BannerView");

    InitFreeView();
    InitGameView();
    applySoundSetting();

    CheckBannerOnStart();

    RewardedService& rewarded = context_.services.rewarded;
    rewarded.registerListener(this);
    listening_ = true;
    rewarded.initialize(androidGameId, enableTestMode);
}

// Frame hook: the free-credits popup refreshes the rewards once a wall-clock second while
// one still waits.
void Game::onFrame(float /*dt*/) {
    if (rewards_.refreshDue(stage()->clock().now())) UpdateTimer();
}

// Pause hook: going to the background schedules the return reminders; returning runs the
// promotion banner's four-hour check.
void Game::onPause(bool paused) {
    if (paused) {
        ScheduleReturnReminders();
    } else {
        CheckBannerOnResume();
    }
}

}  // namespace plum

// The design frame of every screen: portrait, the screen's aspect ratio, always holding a
// 640 x 1136 area, with a strip at the bottom reserved for the banner advert.
namespace plum {

namespace {

// The banner's height in design units for a banner of `dp` density-independent pixels.
float bannerUnits(float designHeight, float dpi, float dp, int heightPx) {
    return designHeight * (dpi * dp / 160.0f) / static_cast<float>(heightPx);
}

}  // namespace

ScreenContext Game::screenContext() {
    return {{W_WIDTH, W_HEIGHT}, BANNER_HEIGHT, stage()->modals(), [this] {
                PlaySound(buttonSound, 1, 0);
            }};
}

void Game::computeScreenMetrics() {
    const Screen& screen = stage()->screen();
    S_WIDTH = static_cast<float>(screen.width);
    S_HEIGHT = static_cast<float>(screen.height);
    const float r = S_WIDTH / S_HEIGHT;
    if (r > 0.5633803f) {
        W_WIDTH = r * 1136;
        W_HEIGHT = 1136;
    } else {
        W_WIDTH = 640;
        W_HEIGHT = (S_HEIGHT / S_WIDTH) * 640;
    }
    stage()->setCameraHalfHeight(W_HEIGHT * 0.5f);

    // A density of 0 makes the height infinite in dp: the tall banner, of height 0.
    const float heightDp = static_cast<float>(160 * screen.height) / screen.dpi;
    const float dp = heightDp > 720 ? 90.0f : 50.0f;
    BANNER_HEIGHT = bannerUnits(W_HEIGHT, screen.dpi, dp, screen.height);
    if (BANNER_HEIGHT > (W_HEIGHT - 1136) * 0.5f + 140)
        BANNER_HEIGHT = bannerUnits(W_HEIGHT, screen.dpi, 50.0f, screen.height);
}

}  // namespace plum

// The controller's record for the automation protocol's "state": every field that is a
// number, bool, text, date-time or array of these, under its own name. Date-times are
// ISO 8601 UTC with seven decimals; empty slots are null.
namespace plum {

namespace {

// An array per machine of slots that may be empty.
template <class Machines>
nlohmann::json slotsJson(const Machines& machines) {
    nlohmann::json all = nlohmann::json::array();
    for (const auto& machine : machines) {
        nlohmann::json slots = nlohmann::json::array();
        for (const auto& slot : machine)
            slots.push_back(slot ? nlohmann::json(*slot) : nlohmann::json(nullptr));
        all.push_back(slots);
    }
    return all;
}

}  // namespace

std::string Game::stateJson() const {
    return describe().dump();
}

nlohmann::json Game::describe() const {
    nlohmann::json j;
    j["S_WIDTH"] = S_WIDTH;
    j["S_HEIGHT"] = S_HEIGHT;
    j["W_WIDTH"] = W_WIDTH;
    j["W_HEIGHT"] = W_HEIGHT;
    j["BANNER_HEIGHT"] = BANNER_HEIGHT;
    j["isSound"] = isSound;
    j["isReview"] = isReview;
    j["isSpinning"] = spin_.isSpinning();
    j["isFreeView"] = isFreeView;
    j["isWatchAd"] = isWatchAd;
    j["isRunLineEffect"] = isRunLineEffect;
    j["isRunEffect"] = isRunEffect();
    j["timerEffect"] = timerEffect();
    j["spin_count"] = spin_.spinCount();
    j["lucky_timer"] = spin_.luckyTimer();
    j["hourly"] = formatIso(hourly);
    j["daily"] = formatIso(daily);
    j["video"] = formatIso(video);
    j["ticks"] = ticks;
    j["isHourly"] = isHourly;
    j["isDaily"] = isDaily;
    j["isVideoReady"] = isVideoReady;
    j["credit"] = spin_.credit();
    j["bet"] = spin_.bet();
    j["win"] = spin_.win();
    j["reel"] = spin_.reel();
    j["paylines"] = spin_.paylines();
    j["reel_index"] = spin_.reelIndex();
    j["reel_item"] = slotsJson(spin_.reelItem());
    j["win_type"] = spin_.winType();
    j["payline_win"] = slotsJson(spin_.paylineWin());
    j["reel_status"] = spin_.reelStatus();
    j["machine_status"] = spin_.machineStatus();
    j["machine_win"] = spin_.machineWin();
    j["bannerLink"] = bannerLink;
    j["isBanner"] = isBanner;
    j["achievementID"] = achievementID;
    j["androidGameId"] = androidGameId;
    j["enableTestMode"] = enableTestMode;
    j["PROJECT_NAME"] = PROJECT_NAME;
    j["PROJECT_ID"] = PROJECT_ID;
    j["PROJECT_VERSION"] = PROJECT_VERSION;
    j["CREDITS"] = CREDITS;
    j["MAXBET"] = MAXBET;
    return j;
}

void Game::addStateSections() {
    stateSections.add("game", [this] { return describe(); });
    stateSections.add("reels", [this] { return describeReels(); });
    stateSections.add("credits", [this] {
        const Number* shown = creditNumber();
        return shown ? shown->describe() : nlohmann::json(nullptr);
    });
    stateSections.add("effects", [this] { return describeEffects(); });
}

}  // namespace plum
