#include "game/game.h"

#include "game/rules/random.h"
#include "reels/big_win.h"
#include "reels/number.h"
#include "reels/reel_set.h"
#include "runtime/date_time.h"
#include "runtime/stage.h"
#include "services/ads_controller.h"
#include "services/utilities.h"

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

ReelSet* Game::reelSet() const {
    Node* node = reelSet_.get();
    return node ? node->get<ReelSet>() : nullptr;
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
    return creditNumber_.component<Number>();
}

Number* Game::creditNumber_free() const {
    return freeCreditNumber_.component<Number>();
}

AdsController* Game::adsController() const {
    return node().get<AdsController>();
}

Button* Game::rewardButton(int row) const {
    return rewardRows_[static_cast<std::size_t>(row)].button.component<Button>();
}

Label* Game::rewardTimer(int row) const {
    return rewardRows_[static_cast<std::size_t>(row)].timer.component<Label>();
}

Label* Game::rewardClaim(int row) const {
    return rewardRows_[static_cast<std::size_t>(row)].claim.component<Label>();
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
    stage()->setGravity({0, 0});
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

// Start hook: load the saved state, build the rules' arrays and the screens.
void Game::onStart() {
    theGame = this;
    const std::array<int, REEL_COUNT> lengths{rules::STRIP_LENGTH, rules::STRIP_LENGTH,
                                              rules::STRIP_LENGTH};
    const SavedGame::Loaded loaded = saved_.load(stage()->clock().now(), lengths, MAXBET);
    isSound = loaded.sound;
    isReview = loaded.review;
    hourly = loaded.hourly;
    daily = loaded.daily;
    video = loaded.ad;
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

// Frame hook: the reward countdowns.
void Game::onFrame(float /*dt*/) {
    checkRewardTimers();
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
