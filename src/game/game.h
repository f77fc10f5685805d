#pragma once
// The controller of the whole game: one component on one node of the stage, reached by
// every other component through Game::theGame. It owns the game-state record and its
// member functions live with the subsystem they belong to:
//
//   game/game.cpp            construction, creation and start hooks, frame and pause hooks
//   game/pay_evaluation.cpp  GetWin
//   game/spin_cycle.cpp      StartSpin ... OnNumberAnimationEnded, the bet buttons, PlaySound
//   game/game_state.cpp      the record as JSON and the sections of automation's "state"
//   ui/screen_metrics.cpp    the design frame and banner reserve of the creation hook
//   ui/game_view.cpp         InitGameView, the button handlers it binds, the reels' state
//   ui/info_view.cpp         ShowInfoView and its close handlers, ShowSettingsView (the
//                            screen itself is ui/settings_view.h, apart from the controller)
//   ui/sound_switch.cpp      the sound button, OnSound and the muting of the sources
//   ui/help_view.cpp         the help button's screen: pay table, figures, keys
//   ui/confirm_dialog.cpp    ShowConfirm
//   ui/review_prompt.cpp     ShowReviewAlert, OnReview, ResultConfirmView
//   services/leaderboard.cpp the games service: sign-in, its screens, posting after a win
//   reels/win_effects.cpp    RunLineEffect, the big-win sprite (showBigWin) and the effects' state
//   rewards/timed_rewards.cpp the per-frame reward check, UpdateTimer, GetHourly ... GetVideoReward
//   ui/free_view.cpp         InitFreeView, OnFreeCredits and the free-credits popup's close
//   services/rewarded_video.cpp OnRewardVideo and the rewarded-video listener callbacks
//   services/close_advert.cpp  ShowCloseAdvert, the advert a closing popup may show
//   services/notifications.cpp  the reminder channel, SendNotification, the reminders set
//   services/cross_promotion.cpp  the promotion banner: its checks and its fetch
//   services/promotion_view.cpp   the promotion banner's screen
//
// What the program hands it is in game/game_context.h, the screens' fonts and shared colours
// in ui/fonts.h and ui/colors.h: a file that needs only those includes them, not this.
//
// Field names follow the game's saved-state and rules vocabulary, so they keep its mixed
// style (credit, spin_count, isSpinning, _reels).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/game_context.h"
#include "game/rules/machine.h"
#include "platform/rewarded/rewarded_service.h"
#include "runtime/audio.h"
#include "runtime/geometry.h"
#include "runtime/node.h"
#include "runtime/node_handle.h"
#include "runtime/picture.h"
#include "runtime/routine.h"
#include "runtime/state_sections.h"
#include "runtime/ui.h"
#include "runtime/wall_clock.h"
#include "ui/fonts.h"
#include "ui/popup_stack.h"

namespace plum {

class AdsController;
class GamesService;
class Log;
class Number;
struct PopupParts;
class Reel;
struct RewardRule;

// An array slot that may be empty (shown as null in the automation state).
template <class T>
using Slot = std::optional<T>;

class Game : public Component, public RewardedListener {
public:
    // --- Constants ---
    static constexpr const char* PROJECT_NAME = "Plum Parade";
    static constexpr const char* PROJECT_ID = "plumparade";
    static constexpr const char* PROJECT_VERSION = "1.3.3";
    static constexpr const char* COMMON_FONT = plum::COMMON_FONT;  // see ui/fonts.h
    static constexpr const char* NUMBER_FONT = plum::NUMBER_FONT;
    static constexpr const char* APP_ID = "com.fernbright.plumparade";
    static constexpr const char* REVIEW_URL_ANDROID =
        "market://details?id=com.fernbright.plumparade";
    static constexpr const char* DEVELOPER_URL_ANDROID = "market://search?q=pub:Fern Bright";
    static constexpr int CREDITS = 300;
    static constexpr int HOURLY_REWARD = 50;
    static constexpr int DAILY_REWARD = 250;
    static constexpr int AD_REWARD = 30;
    static constexpr int MACHINE = 1;
    static constexpr int REEL_COUNT = rules::REEL_COUNT;
    static constexpr int PAYLINES = 1;
    static constexpr int MAXBET = rules::MAXBET;
    static constexpr int MULTIPLE = rules::MULTIPLE;

    // Saved keys whose names carry the version or the machine number.
    static std::string reviewKey() { return std::string("isReview") + PROJECT_VERSION; }
    static std::string bannerKey() { return std::string("banner") + PROJECT_VERSION; }
    static std::string reelKey() { return "Reel" + std::to_string(MACHINE); }

    // The single instance, set as the first step of the start hook.
    static Game* theGame;

    explicit Game(GameContext context);
    ~Game() override;

    // --- Hooks ---
    void onCreate() override;
    void onStart() override;
    void onFrame(float dt) override;
    void onPause(bool paused) override;

    // --- Rules ---
    int GetWin(const std::array<Slot<std::vector<int>>, 3>& reel_item_of_machine,
               std::vector<Slot<std::vector<int>>>& payline_win_of_machine,
               std::vector<int>& win_type_of_machine, int payline, int bet);

    // --- Spin cycle and bet controls ---
    void StartSpin();
    void OnMaxBet();
    void OnBetOne();
    void SpinReels();
    void OnReelBroke(int value);
    void OnReelStopped(int value);
    void StopSpin();
    void UpdateResult();
    void OnNumberAnimationEnded();
    void PlaySound(const SoundClip& clip, float volumn, float delay);
    // From the bet taken until the last reel is at rest and the spin saved (the count-up
    // not included): while it holds, the store's "Credit" still holds the bet.
    bool reelsMoving() const;

    // --- Screens ---
    void InitGameView();
    void OnSetting();
    void OnFreeCredits();
    void ShowInfoView();
    void InitFreeView();
    // The sound switch and the help button at the top-left of the main screen.
    void InitSoundSwitch(Node& panel);
    // The sound button and the M key: switches the sound and saves "isSound".
    void OnSound();
    // The help button: the pay table, how to play, the machine's figures and the keys.
    void OnHelp();
    void ShowHelpView();
    // The settings screen (the info screen's gear, the S key): the volume, saved as
    // "Volume", the sound switch, fullscreen and the version.
    void ShowSettingsView();
    // The saved volume, 0 to 100, applied to the audio output.
    void applyVolume();

    // --- Timed rewards ---
    void UpdateTimer();
    void GetHourly();
    void GetDaily();
    void GetVideoReward();

    // --- Adverts ---
    void OnRewardVideo();
    void OnVideoAdReady(const std::string& surfacingId) override;
    void OnVideoAdFinished(const std::string& surfacingId, ShowResult showResult) override;
    void OnVideoAdError(const std::string& message) override;
    void OnVideoAdStarted(const std::string& surfacingId) override;
    // The advert a closing popup shows, then `next`, the rest of the close, exactly once:
    // the loaded interstitial, after whose close `next` runs; or else the "video" placement
    // when it is ready, or no advert, and `next` at once.
    void ShowCloseAdvert(std::function<void()> next);

    // A two-button dialog under gameView; `callback` (may be empty) runs on acceptance.
    void ShowConfirm(const std::string& title, const std::string& body, const std::string& ok,
                     const std::string& cancel, std::function<void()> callback);
    // The review prompt on closing a popup: shown when `show`, nothing otherwise.
    void ShowReviewAlert(bool show);
    void OnReview();
    // The answer of a platform-side confirm dialog: "Review" accepts the review prompt.
    void ResultConfirmView(const std::string& strResult);

    // --- Leaderboard and achievements ---
    void OnLeaderBoard();
    void OnAchievement();

    // --- Return reminders ---
    // By date: a yearly "xxxx-MM-DD" or a fixed "YYYY-MM-DD", at a drawn hour.
    void SendNotification(int id, const std::string& fireDate, const std::string& text);
    // By delay: `delaySecond` seconds from now.
    void SendNotification(int id, std::int64_t delaySecond, const std::string& text);

    // --- Cross-promotion banner ---
    Routine wwwBannerInfo();
    Routine wwwBannerImage(std::string imageUrl);
    void ShowBanner(std::shared_ptr<const Picture> texture);
    void OnCompany();
    std::string Language() const;
    // The start check ("OpenCount") and the four-hour check on returning to the game.
    void CheckBannerOnStart();
    void CheckBannerOnResume();

    // --- Win effects ---
    Routine RunLineEffect(int machine, int payline);

    // The record as JSON: every field that is a number, bool, text, date-time or an array
    // of these, under its own name.
    std::string stateJson() const;
    nlohmann::json describe() const;

    // The close buttons of the popups, for the desktop's Escape (addPopup registers them).
    PopupStack popups;
    // The main screen's buttons, which the desktop's shortcut keys press.
    struct MainButtons {
        NodeHandle spin, maxBet, betOne, leaderboard, freeCredits, info, sound, help;
    };
    MainButtons mainButtons;
    // What automation's "state" shows beside the record: each screen adds its own parts.
    StateSections stateSections;

    // --- Fields, in the record's order ---
    float S_WIDTH = 0, S_HEIGHT = 0, W_WIDTH = 0, W_HEIGHT = 0, BANNER_HEIGHT = 0;
    SoundClip buttonSound, stopSound, winSound, loseSound, creditSound;
    std::vector<SoundClip> reelSound;
    AudioSource* audioSource = nullptr;
    AudioSource* reelSource = nullptr;
    Node* gameView = nullptr;
    Node* freeView = nullptr;
    Node* infoView = nullptr;
    Node* bannerView = nullptr;  // the promotion banner's container, "BannerView"
    Node* show = nullptr;        // the big-win sprite while it animates
    bool isSound = true;
    bool touchPlay = false;  // played by touch (set by the host): the help shows taps, not keys
    int volume = 100;  // percent, saved as "Volume"
    // The window's fullscreen, for the settings screen; unset without a window (headless).
    std::function<bool()> windowFullscreen;
    std::function<void(bool)> setWindowFullscreen;
    bool isReview = false;
    bool isSpinning = false;
    bool isFreeView = false;
    bool isWatchAd = false;
    bool isRunLineEffect = false;
    bool isRunEffect = false;
    float timerEffect = 0;
    int spin_count = 0;
    int lucky_timer = 0;
    std::vector<std::vector<Reel*>> _reels;
    Number* creditNumber = nullptr;
    Label* winNumber = nullptr;
    Label* betNumber = nullptr;
    Node* freeCredit = nullptr;
    std::vector<std::vector<Image*>> paylineImages;
    Ticks hourly = 0, daily = 0, video = 0;
    std::int64_t ticks = 0;
    bool isHourly = false, isDaily = false, isVideoReady = false;
    Button* hourlyButton = nullptr;
    Button* dailyButton = nullptr;
    Button* videoButton = nullptr;
    Label* hourlyTimerText = nullptr;
    Label* dailyTimerText = nullptr;
    Label* videoTimerText = nullptr;
    Label* hourlyGetText = nullptr;
    Label* dailyGetText = nullptr;
    Label* videoWatchText = nullptr;
    Number* creditNumber_free = nullptr;
    AdsController* adsController = nullptr;
    int credit = 0;
    int bet = 0;
    int win = 0;
    std::vector<std::vector<int>> reel;  // the strips
    std::vector<std::vector<int>> paylines;
    std::vector<std::vector<int>> reel_index;
    std::vector<std::array<Slot<std::vector<int>>, 3>> reel_item;
    std::vector<std::vector<int>> win_type;
    std::vector<std::vector<Slot<std::vector<int>>>> payline_win;
    std::vector<std::vector<int>> reel_status;
    std::vector<int> machine_status;
    std::vector<int> machine_win;
    // The promotion service's address: the deployment's host, "/cross/?title=plumparade";
    // empty when the deployment names no host.
    std::string CROSS_URL;
    std::string bannerLink;
    bool isBanner = false;
    std::array<std::string, 6> achievementID;
    std::string androidGameId;
    bool enableTestMode = false;

private:
    // The spin's one owner (game/spin_cycle.cpp): its phase and which reels still move, from
    // which alone isSpinning, reel_status and machine_status are written.
    enum class SpinPhase { Idle, ReelsMoving, CountingIn };
    void enterSpinPhase(SpinPhase phase);
    void writeSpinFlags();

    void computeScreenMetrics();
    // Mutes or unmutes the audio sources to match isSound, stopping what plays when off.
    void applySoundSetting();
    // The sections of automation's "state" that the controller and its main screen own.
    void addStateSections();
    nlohmann::json describeReels() const;
    nlohmann::json describeEffects() const;
    // The big-win sprite (`show`) of the spin cycle and its animation in the frame hook.
    void showBigWin(const char* sprite);
    void animateBigWin(float dt);
    // The first step of the frame hook: refreshes the countdowns once per wall-clock second.
    void checkRewardTimers();
    void collectReward(const RewardRule& rule);
    void refreshReward(const RewardRule& rule);
    // At start: kept due instants more than an interval ahead come back to now + interval.
    void bringBackFarAheadDueTimes(Ticks now, Log& log);
    void closeFreeView(const PopupParts& popup);
    void afterFreeInterstitial(const NodeHandle& panel);
    // What the free-credits screen adds to automation's "state".
    nlohmann::json describeFreeView() const;
    // The info view of one opening: its close handler, and what follows the advert.
    void closeInfoView(const PopupParts& popup);
    void endInfoView(const NodeHandle& dim);
    void acceptReview();
    // The games service's part of the creation hook and of UpdateResult.
    void signInWithoutPrompt();
    void reportResult();
    void openGamesScreen(const char* logLine, const std::function<void(GamesService&)>& show);
    void RegisterNotificationChannel();
    void ScheduleReturnReminders();
    void closePromotion();
    // R(lo, hi) of the game's generator.
    int R(int lo, int hi);

    GameContext context_;
    // Picture addresses whose header declared a picture too large to decode, this run.
    std::set<std::string> refusedPictures_;
    SpinPhase spinPhase_ = SpinPhase::Idle;
    std::array<bool, REEL_COUNT> reelMoving_{};
    bool listening_ = false;      // registered as the rewarded-video listener
    NodeHandle promotionScreen_;  // the banner's "BlackScreen" while it is shown
    std::vector<NodeHandle> closesUnderBanner_;  // hidden while the banner is shown
};

}  // namespace plum
