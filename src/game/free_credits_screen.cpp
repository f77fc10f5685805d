// The free-credits screen: built once at start, hidden, opened by OnFreeCredits and hidden
// again by its close button. Three rows collect the timed rewards; closing may show an
// advert and offer the review prompt.
#include <nlohmann/json.hpp>

#include "game/game.h"
#include "reels/number.h"
#include "game/reward_rule.h"
#include "rewards/span_text.h"
#include "runtime/log.h"
#include "runtime/stage.h"
#include "ui/colors.h"
#include "ui/popup_labels.h"
#include "ui/sizes.h"
#include "ui/view_kit.h"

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
    // first text, and every refresh writes "Next ad in " (game/timed_rewards.cpp): the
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
