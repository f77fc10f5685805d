// The three timed rewards: the per-frame check that refreshes their countdowns once per
// wall-clock second, UpdateTimer, and collecting the hourly, daily and video rewards. Due
// instants and the refresh time are UTC ticks of 100 ns.
#include "game/game.h"
#include "reels/blink.h"
#include "reels/number.h"
#include "game/reward_rule.h"
#include "rewards/span_text.h"
#include "runtime/date_time.h"
#include "runtime/stage.h"

namespace plum {

namespace {

constexpr Ticks kMinute = 60 * TICKS_PER_SECOND;
constexpr Ticks kHour = 60 * kMinute;

void setEnabled(Label* label, bool enabled) {
    if (label) label->enabled = enabled;
}

void setInteractable(Button* button, bool interactable) {
    if (button) button->interactable = interactable;
}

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
        setEnabled(rewardTimer(rule.row), false);
        setEnabled(rewardClaim(rule.row), true);
        this->*rule.available = true;
        setInteractable(rewardButton(rule.row), true);
        if (auto* blink = freeCredit_.component<Blink>()) blink->isPaused = false;
    } else if (Label* timer = rewardTimer(rule.row)) {
        // Lower-case "ad", unlike the first text of the screen (game/free_credits_screen.cpp): both are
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
    setEnabled(rewardTimer(rule.row), true);
    setEnabled(rewardClaim(rule.row), false);
    setInteractable(rewardButton(rule.row), false);
    UpdateTimer();
    if (!isHourly && !isDaily && !isVideoReady)
        if (auto* blink = freeCredit_.component<Blink>()) blink->pauseBlink();
}

}  // namespace plum
