#include "game/game.h"

#include <algorithm>

#include "game/encrypted_prefs.h"
#include "game/rules/random.h"
#include "game/saved_values.h"
#include "reels/number.h"
#include "rewards/due_clamp.h"
#include "rewards/reward_rule.h"
#include "runtime/date_time.h"
#include "runtime/log.h"
#include "runtime/stage.h"
#include "services/ads_controller.h"
#include "services/utilities.h"

namespace plum {

Game* Game::theGame = nullptr;

namespace {
constexpr Ticks kMinute = 60 * TICKS_PER_SECOND;
constexpr Ticks kHour = 60 * kMinute;
}  // namespace

// Construction: the content values, and the achievement identifiers by win type - 1.
Game::Game(GameContext context) : context_(context) {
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

int Game::R(int lo, int hi) {
    return stage()->random().range(lo, hi);
}

// Creation hook: screen metrics, the advert banner's request and runtime settings, the two audio
// sources, the games service's silent sign-in, and last the channel of the return reminders.
void Game::onCreate() {
    stage()->setGravity({0, 0});
    computeScreenMetrics();
    node().add<AdsController>(context_.services.ads, context_.adUnits).InitAds();
    stage()->setTargetFrameRate(60);
    stage()->setFixedStep(0.005);

    audioSource = &node().add<AudioSource>();
    reelSource = &node().add<AudioSource>();
    reelSource->volume = 1;
    reelSource->loop = true;
    reelSource->clip = reelSound.empty() ? SoundClip{} : reelSound[0];
    signInWithoutPrompt();
    RegisterNotificationChannel();
}

// A kept due instant further ahead than its own interval was set by a clock that has been
// put back since; it is brought back to now plus the interval (the latest a collection now
// could make it), so the reward never waits for the whole difference and never comes early.
void Game::bringBackFarAheadDueTimes(Ticks now, Log& log) {
    std::string broughtBack;
    for (const RewardRule* rule : {&RewardRule::hourly, &RewardRule::daily, &RewardRule::video}) {
        Ticks& due = this->*rule->due;
        if (const auto latest = dueBroughtBack(due, now, rule->interval)) {
            broughtBack += (broughtBack.empty() ? "" : ", ") + std::string(rule->key) + " " +
                           formatIso(due) + " to " + formatIso(*latest);
            due = *latest;
        }
    }
    if (!broughtBack.empty())
        log.write("Rewards due further ahead than their interval (the clock was set back): " +
                  broughtBack);
}

// Start hook: load the saved state, build the rules' arrays and the screens.
void Game::onStart() {
    theGame = this;
    adsController = node().get<AdsController>();
    EncryptedPrefs& prefs = context_.prefs;
    WallClock& clock = stage()->clock();

    isSound = parseBool(prefs.GetString("isSound", "True"), true);
    volume = std::clamp(prefs.GetInt("Volume", 100), 0, 100);
    applyVolume();
    isReview = parseBool(prefs.GetString(reviewKey(), "False"), false);

    // Each default is the text of its instant, so a first start and a later one read the
    // same whole-second form; an unreadable text falls back to that same default.
    auto dueTime = [&](const char* key, Ticks fromNow) {
        const std::string fallback = formatGeneralDateTime(clock.now() + fromNow);
        const std::string text = prefs.GetString(key, fallback);
        if (auto parsed = parseGeneralDateTime(text)) return *parsed;
        return *parseGeneralDateTime(fallback);
    };
    hourly = dueTime("hourly", 10 * kMinute);
    daily = dueTime("daily", kHour);
    video = dueTime("ad", 0);
    bringBackFarAheadDueTimes(clock.now(), stage()->log());
    prefs.SetString("hourly", formatGeneralDateTime(hourly));
    prefs.SetString("daily", formatGeneralDateTime(daily));
    prefs.SetString("ad", formatGeneralDateTime(video));

    spin_count = prefs.GetInt("SpinCount", 0);
    credit = prefs.GetInt("Credit", CREDITS);
    bet = prefs.GetInt("Bet", MAXBET);
    // Only this game writes the bet, always 1 to MAXBET; any other value came from elsewhere
    // and would take and pay amounts the game never offers.
    if (bet < 1 || bet > MAXBET) bet = MAXBET;

    win = 0;
    lucky_timer = 0;
    isRunEffect = false;
    timerEffect = 0;

    reel.clear();
    for (const auto& strip : rules::kStrips) reel.emplace_back(strip.begin(), strip.end());
    paylines = {{1, 1, 1}};
    reel_item.assign(MACHINE, {});
    reel_index.assign(MACHINE, std::vector<int>(REEL_COUNT, 0));
    reel_status.assign(MACHINE, std::vector<int>(REEL_COUNT, 0));
    win_type.assign(MACHINE, std::vector<int>(1, 0));
    payline_win.assign(MACHINE, std::vector<Slot<std::vector<int>>>(1));
    machine_status.assign(MACHINE, 0);
    machine_win.assign(MACHINE, 0);
    enterSpinPhase(SpinPhase::Idle);

    const std::array<int, 3> lengths{static_cast<int>(reel[0].size()),
                                     static_cast<int>(reel[1].size()),
                                     static_cast<int>(reel[2].size())};
    const auto stops = parseReelEntry(prefs.GetString(reelKey(), "0|0|0"), lengths);
    reel_index[0].assign(stops.begin(), stops.end());

    Node& root = stage()->root();
    gameView = root.find("GameView");
    freeView = root.find("FreeView");
    infoView = root.find("InfoView");
    bannerView = root.find("BannerView");
    paylineImages.assign(MACHINE, {});

    InitFreeView();
    InitGameView();
    applySoundSetting();

    CheckBannerOnStart();

    RewardedService& rewarded = context_.services.rewarded;
    rewarded.registerListener(this);
    listening_ = true;
    rewarded.initialize(androidGameId, enableTestMode);
}

// Frame hook: the reward countdowns, then the big-win sprite.
void Game::onFrame(float dt) {
    checkRewardTimers();
    animateBigWin(dt);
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
