#include "ui/free_credits_screen.h"

#include <nlohmann/json.hpp>

#include "reels/number.h"
#include "rewards/timed_rewards.h"
#include "runtime/sound_player.h"
#include "runtime/stage.h"
#include "runtime/ui.h"
#include "runtime/wall_clock.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/popup_labels.h"
#include "ui/sizes.h"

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
    label.font = COMMON_FONT;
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

}  // namespace

void FreeCreditsScreen::build(const ScreenContext& screen, const FreeCreditsSetup& setup) {
    const PopupLayout layout{screen.frame, screen.bannerHeight, "Images/popup_freecredits",
                             kPanelSize, kCloseInset};
    const Popup popup = addPopup(node(), layout, setup.close, screen.modals);
    Node& panel = popup.panel;

    Node& creditBox =
        addImage(panel, "Images/number_bg", Image::Kind::Sliced, sizes::kCreditBox, {0, 250});
    Label& counter = addLabel(creditBox, NUMBER_FONT, "", sizes::kFigureFontSize, colors::kFigure,
                              {210, 100}, TextAnchor::MiddleCenter, {0, 5});
    counter.outline = Label::Outline{colors::kFigureOutline, {1, -1}};
    auto& freeCredits = counter.node().add<Number>();
    freeCredits.SetNumber(setup.credit);
    freeCredits.SetAudio(setup.sound.source(), setup.creditClip);
    credits_ = NodeHandle(counter.node());
    // 300 units wide rather than 200: the caption must stay on one line in this font.
    addGreyText(creditBox, "CURRENT CREDITS", 25, {300, 100}, {0, 42});

    // The hourly and daily rows: caption, button, countdown and claim label.
    auto timedRow = [&](int row, int amount, const std::string& caption, float y,
                        const char* name) {
        const FreeCreditsRow& shown = setup.rows[static_cast<std::size_t>(row)];
        addGreyText(panel, caption, 30, {500, 100}, {0, y});
        Node& node = addNativeImage(panel, "Images/bt_blue", {0, y - 80}, name);
        Button& button = makeButton(node, shown.collect);
        Label& timer = addLabel(node, NUMBER_FONT, shown.countdown, 40, colors::kPanelText,
                                {400, 100}, TextAnchor::MiddleCenter, {0, 5});
        timer.outline = Label::Outline{kTimerOutline, {1, -1}};
        Label& claim = addButtonCaption(node, "Get " + std::to_string(amount) + " Credits");
        showRowState(timer, claim, shown.available);
        if (!shown.available) button.interactable = false;
        rows_[static_cast<std::size_t>(row)] = {NodeHandle(node), NodeHandle(timer.node()),
                                                NodeHandle(claim.node())};
    };
    timedRow(0, setup.hourlyAmount,
             "Collect free " + std::to_string(setup.hourlyAmount) + " CREDITS every 4 hours!", 140,
             "HourlyObject");
    timedRow(1, setup.dailyAmount,
             "Collect free " + std::to_string(setup.dailyAmount) + " CREDITS every day!", -40,
             "DailyObject");

    // The video row: its button is sliced, and its two labels are plain ones.
    const FreeCreditsRow& video = setup.rows[2];
    addGreyText(panel,
                "Watch a Video ad\nand get free " + std::to_string(setup.videoAmount) + " CREDITS!",
                30, {400, 100}, {0, -230});
    Node& videoNode = addImage(panel, "Images/bt_blue", Image::Kind::Sliced, sizes::kWideButton,
                               {0, -320}, "RewardAds");
    Button& videoButton = makeButton(videoNode, video.collect);
    // Size 30 rather than 35: "Next ad in 04:59" must fit the 260 units on one line in this
    // font, or it wraps out of the button. "Next Ad in " with a capital A is the screen's
    // first text (the caller's), and every refresh writes "Next ad in " (refresh()): the
    // game's own two spellings, not a slip.
    Label& videoTimer =
        addPlainLabel(videoNode, video.countdown, kVideoTimerFontSize, colors::kPanelText,
                      {260, 100}, TextAnchor::MiddleLeft, {0, 5});
    // Within the button, less a margin, and drawn smaller where it is too wide for it: at
    // size 33 this font sets it some 340 units wide, over the 316 of the button.
    Label& videoWatch =
        addPlainLabel(videoNode, "WATCH AD & GET " + std::to_string(setup.videoAmount), 33,
                      colors::kWhite, kVideoClaimBox, TextAnchor::MiddleCenter, {0, 0});
    videoWatch.bestFit = true;
    videoWatch.bestFitMax = 33;
    videoWatch.outline = Label::Outline{colors::kBlack, {1, -1}};
    showRowState(videoTimer, videoWatch, video.available);
    videoButton.interactable = video.available;
    rows_[2] = {NodeHandle(videoNode), NodeHandle(videoTimer.node()),
                NodeHandle(videoWatch.node())};
}

Number* FreeCreditsScreen::credits() const {
    return credits_.component<Number>();
}

Button* FreeCreditsScreen::button(int row) const {
    return rows_[static_cast<std::size_t>(row)].button.component<Button>();
}

Label* FreeCreditsScreen::countdown(int row) const {
    return rows_[static_cast<std::size_t>(row)].countdown.component<Label>();
}

Label* FreeCreditsScreen::claim(int row) const {
    return rows_[static_cast<std::size_t>(row)].claim.component<Label>();
}

void FreeCreditsScreen::showAvailable(int row, bool available) {
    if (Label* timer = countdown(row)) timer->enabled = !available;
    if (Label* label = claim(row)) label->enabled = available;
    if (Button* b = button(row)) b->interactable = available;
}

void FreeCreditsScreen::follow(TimedRewards& rewards, std::function<void()> onAvailable) {
    rewards_ = &rewards;
    onAvailable_ = std::move(onAvailable);
}

void FreeCreditsScreen::refresh() {
    if (!rewards_) return;
    const auto became = rewards_->refresh(stage()->clock().now());
    const TimedRewards::Record& state = rewards_->record();
    for (int row = 0; row < ROWS; ++row) {
        const auto i = static_cast<std::size_t>(row);
        if (became[i]) {
            showAvailable(row, true);
            if (onAvailable_) onAvailable_();
        } else if (!state.available[i]) {
            // Lower-case "ad", unlike the popup's first text (the caller's): both are the
            // game's own spellings.
            if (Label* timer = countdown(row))
                timer->text =
                    TimedRewards::countdown(row, state.due[i] - state.ticks, "Next ad in ");
        }
    }
}

nlohmann::json FreeCreditsScreen::describeRow(int row, bool available) const {
    const Label* timer = countdown(row);
    const Label* label = claim(row);
    const Button* b = button(row);
    if (!timer || !label || !b) return nullptr;
    return {{"available", available},         {"timer", timer->text},
            {"timerEnabled", timer->enabled}, {"claim", label->text},
            {"claimEnabled", label->enabled}, {"interactable", b->interactable}};
}

}  // namespace plum
