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
    ticks = stage()->clock().now();
    isHourly = hourly < ticks;
    isDaily = daily < ticks;
    isVideoReady = video < ticks;
    auto& screen = freeView()->add<FreeCreditsScreen>();
    screen.build(screenContext(),
                 {spin_.credit(),
                  sound_,
                  creditSound,
                  HOURLY_REWARD,
                  DAILY_REWARD,
                  AD_REWARD,
                  {{{RewardRule::hourly.countdown(hourly - ticks, ""), isHourly,
                     [this] { GetHourly(); }},
                    {RewardRule::daily.countdown(daily - ticks, ""), isDaily,
                     [this] { GetDaily(); }},
                    {RewardRule::video.countdown(video - ticks, "Next Ad in "), isVideoReady,
                     [this] { OnRewardVideo(); }}}},
                  [this](const PopupParts& parts) { closeFreeView(parts); }});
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

const RewardRule RewardRule::hourly{&Game::isHourly,
                                    &Game::hourly,
                                    0,
                                    Game::HOURLY_REWARD,
                                    4 * kHour,
                                    SavedInstant::Hourly,
                                    true,
                                    false};
const RewardRule RewardRule::daily{&Game::isDaily,
                                   &Game::daily,
                                   1,
                                   Game::DAILY_REWARD,
                                   24 * kHour,
                                   SavedInstant::Daily,
                                   true,
                                   false};
const RewardRule RewardRule::video{&Game::isVideoReady,
                                   &Game::video,
                                   2,
                                   Game::AD_REWARD,
                                   5 * kMinute,
                                   SavedInstant::Ad,
                                   false,
                                   true};

std::string RewardRule::countdown(Ticks remaining, const char* videoPrefix) const {
    return isVideo ? videoPrefix + minutesCountdown(remaining) : hoursCountdown(remaining);
}

void Game::checkRewardTimers() {
    if (isHourly && isDaily && isVideoReady) return;
    if (ticks / TICKS_PER_SECOND < stage()->clock().now() / TICKS_PER_SECOND) UpdateTimer();
}

void Game::UpdateTimer() {
    ticks = stage()->clock().now();
    for (const RewardRule* rule : {&RewardRule::hourly, &RewardRule::daily, &RewardRule::video})
        refreshReward(*rule);
}

// A waiting reward becomes available once its due instant lies strictly before the
// refresh; until then its countdown shows what is left. An available one is not touched.
void Game::refreshReward(const RewardRule& rule) {
    if (this->*rule.available) return;
    if (this->*rule.due < ticks) {
        this->*rule.available = true;
        if (FreeCreditsScreen* screen = freeCreditsScreen()) screen->showAvailable(rule.row, true);
        if (Blink* blink = mainScreen() ? mainScreen()->freeGlow() : nullptr) blink->isPaused = false;
    } else if (Label* timer = rewardTimer(rule.row)) {
        // Lower-case "ad", unlike the first text of the screen (above): both are
        // the game's own spellings.
        timer->text = rule.countdown(this->*rule.due - ticks, "Next ad in ");
    }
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
    if (!(this->*rule.available)) return;
    PlaySound(creditSound, 1, 0.1f);
    if (rule.buttonSound) PlaySound(buttonSound, 1, 0);

    this->*rule.due = stage()->clock().now() + rule.interval;
    saved_.set(rule.key, this->*rule.due);
    spin_.addCredits(rule.amount);
    // A win still counting in ends with the reward shown: the display jumps to the credits
    // and the spin is asked to finish, as if the count-up had arrived.
    if (Number* shown = creditNumber()) shown->SetNumber(spin_.credit());
    if (spin_.phase() == Spin::Phase::CountingIn) OnNumberAnimationEnded();
    if (Number* shown = creditNumber_free()) shown->SetNumber(spin_.credit());

    this->*rule.available = false;
    if (FreeCreditsScreen* screen = freeCreditsScreen()) screen->showAvailable(rule.row, false);
    UpdateTimer();
    if (!isHourly && !isDaily && !isVideoReady)
        if (Blink* blink = mainScreen() ? mainScreen()->freeGlow() : nullptr) blink->pauseBlink();
}

}  // namespace plum
