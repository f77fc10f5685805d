#pragma once
// The controller of the whole game: one component on one node of the stage. It owns the
// game-state record, the saved game (game/saved_game.h), the spin and wallet (game/spin.h)
// and the timed rewards (rewards/timed_rewards.h), whose record fields it shows read-only,
// and binds the screens and the game's side of the outside services. Its members are all
// defined in src/game:
//
//   game.cpp              construction, creation and start hooks, frame and pause hooks, the
//                         design frame, the record as JSON and the sections of "state"
//   spin_cycle.cpp        StartSpin ... OnNumberAnimationEnded, the bet buttons, PlaySound,
//                         the line flash and the effects' state
//   screens.cpp           the main screen, the sound switch, the info and help screens, the
//                         confirm dialog and review prompt, the settings screen, the popups'
//                         one close, the banner
//   free_credits.cpp      the free-credits popup and collecting the timed rewards
//   outside_services.cpp  the games service, the rewarded video, the closing advert, the
//                         return reminders and the promotion banner's fetch
//
// The parts it is made of live in their own folders and know nothing of it: reels/ (reels,
// the reel set, counters, effects, the big-win sprite), ui/ (the view kit and the screens,
// each with its widgets by handle), rewards/ (the rewards' state and countdown texts),
// services/ (adverts, reminder rules, promotion answers), runtime/ (the modal stack, sound).
// What the program hands it is in game/game_context.h, the screens' fonts and shared colours
// in ui/fonts.h and ui/colors.h: a file that needs only those includes them, not this.
//
// Field names follow the game's saved-state and rules vocabulary, so they keep its mixed
// style (credit, spin_count, isSpinning).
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
#include "game/project.h"
#include "game/rules/machine.h"
#include "game/saved_game.h"
#include "game/spin.h"
#include "platform/rewarded/rewarded_service.h"
#include "rewards/timed_rewards.h"
#include "runtime/audio.h"
#include "runtime/geometry.h"
#include "runtime/node.h"
#include "runtime/node_handle.h"
#include "runtime/picture.h"
#include "runtime/routine.h"
#include "runtime/sound_player.h"
#include "runtime/state_sections.h"
#include "runtime/ui.h"
#include "runtime/wall_clock.h"
#include "ui/fonts.h"
#include "ui/main_screen.h"
#include "ui/screen_context.h"

namespace plum {

class AdsController;
class BigWin;
class FreeCreditsScreen;
class GamesService;
class Log;
class Number;
struct PopupCloseRule;
struct PopupParts;
class Reel;
class ReelSet;
struct RewardRule;

class Game : public Component, public RewardedListener {
    // First, so that the record's views below can refer to them.
    GameContext context_;
    SavedGame saved_;
    Spin spin_;
    TimedRewards rewards_;

public:
    // --- Constants ---
    static constexpr const char* PROJECT_NAME = plum::PROJECT_NAME;  // see game/project.h
    static constexpr const char* PROJECT_ID = plum::PROJECT_ID;
    static constexpr const char* PROJECT_VERSION = plum::PROJECT_VERSION;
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

    // The single instance, set as the first step of the start hook. Kept because the record
    // has it; nothing reads it: every part is handed what it uses.
    static Game* theGame;

    explicit Game(GameContext context);
    ~Game() override;

    // --- Hooks ---
    void onCreate() override;
    void onStart() override;
    void onFrame(float dt) override;
    void onPause(bool paused) override;

    // The spin and the wallet: every spin field of the record is read from it.
    const Spin& spin() const { return spin_; }
    // Its operations, for what drives a spin from outside the main screen (tests set up a
    // result with beginAt).
    Spin& spin() { return spin_; }
    // The timed rewards: every reward field of the record is read from them.
    const TimedRewards& rewards() const { return rewards_; }
    TimedRewards& rewards() { return rewards_; }

    // --- Spin cycle and bet controls ---
    void StartSpin();
    void OnMaxBet();
    void OnBetOne();
    void SpinReels();
    void StopSpin();
    void UpdateResult();
    void OnNumberAnimationEnded();
    void PlaySound(const SoundClip& clip, float volumn, float delay);

    // --- Screens ---
    void InitGameView();
    void OnSetting();
    void OnFreeCredits();
    void ShowInfoView();
    void InitFreeView();
    // The sound button and the M key: switches the sound and saves the choice.
    void OnSound();
    // The help button: the pay table, how to play, the machine's figures and the keys.
    void OnHelp();
    void ShowHelpView();
    // The settings screen (the info screen's gear, the S key): the volume (saved),
    // the sound switch, fullscreen and the version.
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
    void ShowReviewAlert(bool offer);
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
    // The start check (from the second launch on) and the four-hour check on returning.
    void CheckBannerOnStart();
    void CheckBannerOnResume();

    // --- Win effects ---
    Routine RunLineEffect(int machine, int payline);

    // The record as JSON: every field that is a number, bool, text, date-time or an array
    // of these, under its own name.
    std::string stateJson() const;
    nlohmann::json describe() const;

    // The main screen's buttons, which the desktop's shortcut keys press.
    using MainButtons = plum::MainButtons;
    MainButtons mainButtons;
    MainScreen* mainScreen() const;
    // What automation's "state" shows beside the record: each screen adds its own parts.
    StateSections stateSections;

    // --- Fields, in the record's order ---
    float S_WIDTH = 0, S_HEIGHT = 0, W_WIDTH = 0, W_HEIGHT = 0, BANNER_HEIGHT = 0;
    SoundClip buttonSound, stopSound, winSound, loseSound, creditSound;
    std::vector<SoundClip> reelSound;
    // The one-shot source and the reel loop's source, both on the controller's node.
    AudioSource* audioSource() const { return sound_.source(); }
    AudioSource* reelSource() const { return reelLoop_.source(); }
    // The screens' nodes and widgets are held by handle (the private part below); these read
    // them, null once gone.
    Node* gameView() const { return gameView_.get(); }
    Node* freeView() const { return freeView_.get(); }
    Node* infoView() const { return infoView_.get(); }
    Node* bannerView() const { return bannerView_.get(); }  // the promotion banner's container
    Node* show() const;                                     // the big-win sprite while it animates
    bool isSound = true;
    bool touchPlay = false;  // played by touch (set by the host): the help shows taps, not keys
    int volume = 100;  // percent, saved (game/saved_game.h)
    // The window's fullscreen, for the settings screen; unset without a window (headless).
    std::function<bool()> windowFullscreen;
    std::function<void(bool)> setWindowFullscreen;
    bool isReview = false;
    // The record's spin fields, read-only: the spin alone writes them (game/spin.h).
    const bool& isSpinning;
    bool isFreeView = false;
    bool isWatchAd = false;
    bool isRunLineEffect = false;
    bool isRunEffect() const;  // the big-win sprite's, reels/big_win.h
    float timerEffect() const;
    const int& spin_count;
    const int& lucky_timer;
    // The reel set on the main screen and its reels, left to right.
    ReelSet* reelSet() const;
    Reel* reelAt(int index) const;
    Number* creditNumber() const;
    Label* winNumber() const;
    Label* betNumber() const;
    Node* freeCredit() const;
    Image* paylineImage() const;
    // The record's reward fields, read-only: the timed rewards alone write them.
    const Ticks &hourly, &daily, &video;
    const std::int64_t& ticks;
    const bool &isHourly, &isDaily, &isVideoReady;
    // The free-credits screen's rows, by RewardRule::row (hourly, daily, video).
    Button* rewardButton(int row) const;
    Label* rewardTimer(int row) const;
    Label* rewardClaim(int row) const;
    Button* hourlyButton() const { return rewardButton(0); }
    Button* dailyButton() const { return rewardButton(1); }
    Button* videoButton() const { return rewardButton(2); }
    Label* hourlyTimerText() const { return rewardTimer(0); }
    Label* dailyTimerText() const { return rewardTimer(1); }
    Label* videoTimerText() const { return rewardTimer(2); }
    Label* hourlyGetText() const { return rewardClaim(0); }
    Label* dailyGetText() const { return rewardClaim(1); }
    Label* videoWatchText() const { return rewardClaim(2); }
    Number* creditNumber_free() const;
    FreeCreditsScreen* freeCreditsScreen() const;
    AdsController* adsController() const;
    const int& credit;
    const int& bet;
    const int& win;
    const std::vector<std::vector<int>>& reel;  // the strips
    const std::vector<std::vector<int>>& paylines;
    const std::vector<std::vector<int>>& reel_index;
    const std::vector<std::array<Slot<std::vector<int>>, 3>>& reel_item;
    const std::vector<std::vector<int>>& win_type;
    const std::vector<std::vector<Slot<std::vector<int>>>>& payline_win;
    const std::vector<std::vector<int>>& reel_status;
    const std::vector<int>& machine_status;
    const std::vector<int>& machine_win;
    // The promotion service's address: the deployment's host, "/cross/?title=plumparade";
    // empty when the deployment names no host.
    std::string CROSS_URL;
    std::string bannerLink;
    bool isBanner = false;
    std::array<std::string, 6> achievementID;
    std::string androidGameId;
    bool enableTestMode = false;

private:
    void showSpinStart();
    void onReelRest(int reel);

    void computeScreenMetrics();
    // What the screens are given: the frame, the modal stack and the button click.
    ScreenContext screenContext();
    // Mutes or unmutes the audio sources to match isSound, stopping what plays when off.
    void applySoundSetting();
    // The sections of automation's "state" that the controller and its main screen own.
    void addStateSections();
    nlohmann::json describeReels() const;
    nlohmann::json describeEffects() const;
    BigWin* bigWin() const;
    void collectReward(const RewardRule& rule);
    // The one close of the popups (game/screens.cpp), by their rule; `ended` runs last.
    void closePopup(const PopupParts& popup, const PopupCloseRule& rule,
                    std::function<void()> ended);
    // At start: kept due instants more than an interval ahead come back to now + interval.
    void bringBackFarAheadDueTimes(Ticks now, Log& log);
    void closeFreeView(const PopupParts& popup);
    // What the free-credits screen adds to automation's "state".
    nlohmann::json describeFreeView() const;
    // The info view of one opening: its close handler, and what follows the advert.
    void closeInfoView(const PopupParts& popup);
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

    SoundPlayer sound_;
    SoundPlayer reelLoop_;
    NodeHandle gameView_, freeView_, infoView_, bannerView_;
    // Picture addresses whose header declared a picture too large to decode, this run.
    std::set<std::string> refusedPictures_;
    bool listening_ = false;                     // registered as the rewarded-video listener
    NodeHandle promotionScreen_;                 // the banner's "BlackScreen" while it is shown
    std::vector<NodeHandle> closesUnderBanner_;  // hidden while the banner is shown
};

}  // namespace plum
