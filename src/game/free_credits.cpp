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
#include "ui/colors.h"
#include "ui/popup_labels.h"
#include "ui/sizes.h"
#include "ui/view_kit.h"

// The free-credits screen: built once at start, hidden, opened by OnFreeCredits and hidden
// again by its close button. Three rows collect the timed rewards; closing may show an
// advert and offer the review prompt.
namespace plum {

namespace {

const Color kTimerOutline = colors::kPanelText.withAlpha(0.3f);

constexpr Vec2 kPanelSize{540, 850};
constexpr int kVideoTimerFontSize = 30;
constexpr Vec2 kCloseInset{7, 60};
constexpr Vec2 kVideoClaimBox{296, 60};  // the 316 x 60 video button less a margin

// A label that is not made by the label factory: fixed size, no best fit.
Label& addPlainLabel(Node& parent, const std::string& text, int size, Color color, Vec2 box,
                     TextAnchor anchor, Vec2 pos) {
    Node& node = parent.addChild();
    auto& label = node.add<Label>();
    label.font = Game::COMMON_FONT;
    label.text = text;
    label.fontSize = size;
    label.color = color;
    label.anchor = anchor;
    node.size = box;
    node.position = pos;
    return label;
}

// Shows the countdown or the claim label of a row, as its reward waits or is available.
void showRowState(Label& timer, Label& claim, bool available) {
    timer.enabled = !available;
    claim.enabled = available;
}

nlohmann::json describeRow(bool available, const Label* timer, const Label* claim,
                           const Button* button) {
    if (!timer || !claim || !button) return nullptr;
    return {{"available", available},         {"timer", timer->text},
            {"timerEnabled", timer->enabled}, {"claim", claim->text},
            {"claimEnabled", claim->enabled}, {"interactable", button->interactable}};
}

}  // namespace

void Game::InitFreeView() {
    isWatchAd = false;
    const PopupLayout layout{
        {W_WIDTH, W_HEIGHT}, BANNER_HEIGHT, "Images/popup_freecredits", kPanelSize, kCloseInset};
    const Popup popup = addPopup(
        *freeView(), layout, [this](const PopupParts& parts) { closeFreeView(parts); }, stage()->modals());
    Node& panel = popup.panel;

    Node& creditBox =
        addImage(panel, "Images/number_bg", Image::Kind::Sliced, sizes::kCreditBox, {0, 250});
    Label& counter = addLabel(creditBox, NUMBER_FONT, "", sizes::kFigureFontSize, colors::kFigure,
                              {210, 100}, TextAnchor::MiddleCenter, {0, 5});
    counter.outline = Label::Outline{colors::kFigureOutline, {1, -1}};
    auto& freeCredits = counter.node().add<Number>();
    freeCredits.SetNumber(spin_.credit());
    freeCredits.SetAudio(audioSource(), creditSound);
    freeCreditNumber_ = NodeHandle(counter.node());
    // 300 units wide rather than 200: the caption must stay on one line in this font.
    addGreyText(creditBox, "CURRENT CREDITS", 25, {300, 100}, {0, 42});

    // The hourly and daily rows: caption, button, countdown and claim label.
    ticks = stage()->clock().now();
    auto timedRow = [&](const RewardRule& rule, const std::string& caption, float y,
                        const char* name, void (Game::*onClick)()) {
        addGreyText(panel, caption, 30, {500, 100}, {0, y});
        Node& node = addNativeImage(panel, "Images/bt_blue", {0, y - 80}, name);
        Button& button = makeButton(node, [this, onClick] { (this->*onClick)(); });
        Label& timer = addLabel(node, NUMBER_FONT, rule.countdown(this->*rule.due - ticks, ""), 40,
                                colors::kPanelText, {400, 100}, TextAnchor::MiddleCenter, {0, 5});
        timer.outline = Label::Outline{kTimerOutline, {1, -1}};
        Label& claim = addButtonCaption(node, "Get " + std::to_string(rule.amount) + " Credits");
        const bool available = this->*rule.due < ticks;
        this->*rule.available = available;
        showRowState(timer, claim, available);
        if (!available) button.interactable = false;
        rewardRows_[static_cast<std::size_t>(rule.row)] = {NodeHandle(node), NodeHandle(timer.node()),
                                                           NodeHandle(claim.node())};
    };
    timedRow(RewardRule::hourly,
             "Collect free " + std::to_string(HOURLY_REWARD) + " CREDITS every 4 hours!", 140,
             "HourlyObject", &Game::GetHourly);
    timedRow(RewardRule::daily,
             "Collect free " + std::to_string(DAILY_REWARD) + " CREDITS every day!", -40,
             "DailyObject", &Game::GetDaily);

    // The video row: its button is sliced, and its two labels are plain ones.
    addGreyText(panel, "Watch a Video ad\nand get free " + std::to_string(AD_REWARD) + " CREDITS!",
                30, {400, 100}, {0, -230});
    Node& videoNode = addImage(panel, "Images/bt_blue", Image::Kind::Sliced, sizes::kWideButton,
                               {0, -320}, "RewardAds");
    Button& videoButton = makeButton(videoNode, [this] { OnRewardVideo(); });
    // Size 30 rather than 35: "Next ad in 04:59" must fit the 260 units on one line in this
    // font, or it wraps out of the button. "Next Ad in " with a capital A is the screen's
    // first text, and every refresh writes "Next ad in " (below): the
    // game's own two spellings, not a slip.
    Label& videoTimer = addPlainLabel(
        videoNode, RewardRule::video.countdown(video - ticks, "Next Ad in "), kVideoTimerFontSize,
        colors::kPanelText, {260, 100}, TextAnchor::MiddleLeft, {0, 5});
    // Within the button, less a margin, and drawn smaller where it is too wide for it: at
    // size 33 this font sets it some 340 units wide, over the 316 of the button.
    Label& videoWatch = addPlainLabel(videoNode, "WATCH AD & GET " + std::to_string(AD_REWARD), 33,
                                      colors::kWhite, kVideoClaimBox, TextAnchor::MiddleCenter,
                                      {0, 0});
    videoWatch.bestFit = true;
    videoWatch.bestFitMax = 33;
    videoWatch.outline = Label::Outline{colors::kBlack, {1, -1}};
    isVideoReady = video < ticks;
    showRowState(videoTimer, videoWatch, isVideoReady);
    videoButton.interactable = isVideoReady;
    rewardRows_[static_cast<std::size_t>(RewardRule::video.row)] = {
        NodeHandle(videoNode), NodeHandle(videoTimer.node()), NodeHandle(videoWatch.node())};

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
    const Number* shown = creditNumber_free();
    if (!shown) return nullptr;
    return {{"isFreeView", isFreeView},
            {"isWatchAd", isWatchAd},
            {"shown", freeView() && freeView()->active},
            {"credits", shown->describe()},
            {"hourly", describeRow(isHourly, hourlyTimerText(), hourlyGetText(), hourlyButton())},
            {"daily", describeRow(isDaily, dailyTimerText(), dailyGetText(), dailyButton())},
            {"video", describeRow(isVideoReady, videoTimerText(), videoWatchText(), videoButton())}};
}

}  // namespace plum

// The three timed rewards: the per-frame check that refreshes their countdowns once per
// wall-clock second, UpdateTimer, and collecting the hourly, daily and video rewards. Due
// instants and the refresh time are UTC ticks of 100 ns.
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
    setEnabled(rewardTimer(rule.row), true);
    setEnabled(rewardClaim(rule.row), false);
    setInteractable(rewardButton(rule.row), false);
    UpdateTimer();
    if (!isHourly && !isDaily && !isVideoReady)
        if (Blink* blink = mainScreen() ? mainScreen()->freeGlow() : nullptr) blink->pauseBlink();
}

}  // namespace plum
