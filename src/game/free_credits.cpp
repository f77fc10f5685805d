// The free credits: the popup that collects the three timed rewards and the rewards' own
// rules (the per-frame check, the countdowns, collecting). Due instants and the refresh time
// are UTC ticks of 100 ns.
#include <nlohmann/json.hpp>

#include "game/game.h"
#include "game/reward_rule.h"
#include "reels/blink.h"
#include "reels/number.h"
#include "rewards/span_text.h"
#include "runtime/date_time.h"
#include "runtime/log.h"
#include "runtime/stage.h"
#include "ui/free_credits_screen.h"

// The free-credits popup (ui/free_credits_screen.h) on the free view: opened by
// OnFreeCredits and hidden again by its close button; closing may show an advert and offer
// the review prompt.
namespace plum {

void Game::InitFreeView() {
    isWatchAd = false;
    rewards_.open(stage()->clock().now());
    auto& screen = freeView()->add<FreeCreditsScreen>();
    screen.build(
        screenContext(),
        {spin_.credit(),
         sound_,
         creditSound,
         HOURLY_REWARD,
         DAILY_REWARD,
         AD_REWARD,
         {{{TimedRewards::countdown(0, hourly - ticks, ""), isHourly, [this] { GetHourly(); }},
           {TimedRewards::countdown(1, daily - ticks, ""), isDaily, [this] { GetDaily(); }},
           {TimedRewards::countdown(2, video - ticks, "Next Ad in "), isVideoReady,
            [this] { OnRewardVideo(); }}}},
         [this](const PopupParts& parts) { closeFreeView(parts); }});
    // The main screen's free-credits button glows again when a reward becomes available.
    screen.follow(rewards_, [this] {
        if (Blink* glow = mainScreen() ? mainScreen()->freeGlow() : nullptr) glow->isPaused = false;
    });
    freeView()->active = false;
    isFreeView = false;
    stateSections.add("free", [this] { return describeFreeView(); });
}

void Game::OnFreeCredits() {
    stage()->log().write("OnFreeCredits");
    PlaySound(buttonSound, 1, 0);
    if (Number* shown = creditNumber_free()) shown->SetNumber(spin_.credit());
    isFreeView = true;
    if (Node* view = freeView()) view->active = true;
}

// Built once and hidden again on closing; a rewarded video started in this visit is advert
// enough.
constexpr PopupCloseRule kFreeViewClose{PopupCloseRule::Ending::HideView, true, true};

void Game::closeFreeView(const PopupParts& popup) {
    closePopup(popup, kFreeViewClose, [this] { isFreeView = false; });
}

nlohmann::json Game::describeFreeView() const {
    const FreeCreditsScreen* screen = freeCreditsScreen();
    const Number* shown = screen ? screen->credits() : nullptr;
    if (!shown) return nullptr;
    return {{"isFreeView", isFreeView},
            {"isWatchAd", isWatchAd},
            {"shown", freeView() && freeView()->active},
            {"credits", shown->describe()},
            {"hourly", screen->describeRow(0, isHourly)},
            {"daily", screen->describeRow(1, isDaily)},
            {"video", screen->describeRow(2, isVideoReady)}};
}

}  // namespace plum

// The three timed rewards: the per-frame check that refreshes their countdowns once per
// wall-clock second, UpdateTimer, and collecting the hourly, daily and video rewards. Due
// instants and the refresh time are UTC ticks of 100 ns.
namespace plum {

namespace {

constexpr Ticks kMinute = 60 * TICKS_PER_SECOND;
constexpr Ticks kHour = 60 * kMinute;

}  // namespace

const RewardRule RewardRule::hourly{
    0, Game::HOURLY_REWARD, 4 * kHour, SavedInstant::Hourly, true, false};
const RewardRule RewardRule::daily{1,    Game::DAILY_REWARD, 24 * kHour, SavedInstant::Daily, true,
                                   false};
const RewardRule RewardRule::video{2, Game::AD_REWARD, 5 * kMinute, SavedInstant::Ad, false, true};

// Refreshes the rewards now (the free-credits popup also does once a wall-clock second).
void Game::UpdateTimer() {
    if (FreeCreditsScreen* screen = freeCreditsScreen())
        screen->refresh();
    else
        rewards_.refresh(stage()->clock().now());
}

void Game::GetHourly() {
    collectReward(RewardRule::hourly);
}

void Game::GetDaily() {
    collectReward(RewardRule::daily);
}

void Game::GetVideoReward() {
    collectReward(RewardRule::video);
}

// Pays an available reward, restarts its interval from now and saves both; the writes land
// in the frame's single commit. The spin saves the credits (game/spin.h), leaving out the
// bet of a spin whose reels still move, so a program killed before that spin's end keeps
// the reward and the bet.
void Game::collectReward(const RewardRule& rule) {
    if (!rewards_.record().available[static_cast<std::size_t>(rule.row)]) return;
    PlaySound(creditSound, 1, 0.1f);
    if (rule.buttonSound) PlaySound(buttonSound, 1, 0);

    const Ticks nextDue = stage()->clock().now() + rule.interval;
    rewards_.collect(rule.row, nextDue);
    saved_.set(rule.key, nextDue);
    spin_.addCredits(rule.amount);
    // A win still counting in ends with the reward shown: the display jumps to the credits
    // and the spin is asked to finish, as if the count-up had arrived.
    if (Number* shown = creditNumber()) shown->SetNumber(spin_.credit());
    if (spin_.phase() == Spin::Phase::CountingIn) OnNumberAnimationEnded();
    if (Number* shown = creditNumber_free()) shown->SetNumber(spin_.credit());

    if (FreeCreditsScreen* screen = freeCreditsScreen()) screen->showAvailable(rule.row, false);
    UpdateTimer();
    if (!isHourly && !isDaily && !isVideoReady)
        if (Blink* blink = mainScreen() ? mainScreen()->freeGlow() : nullptr) blink->pauseBlink();
}

}  // namespace plum
