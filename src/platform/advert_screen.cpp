/*
 * Draws placeholder adverts on one layer: a banner strip, a full-screen page and a video page with
 * a countdown. Each is held by a NodeHandle that tests false once its node is destroyed, so hiding
 * is just destroying, and showing can tell whether one is still up. Buttons and timers report
 * through the caller's callbacks. Timed work runs in a component on the layer, driven by the
 * stage's game time.
 */
#include "platform/advert_screen.h"

#include <cmath>
#include <vector>

#include "platform/stand_in_widgets.h"
#include "runtime/stage.h"
#include "runtime/ui.h"

namespace plum {

namespace {

using standin::addRect;
using standin::addText;

const Color kPageColor = Color::rgb255(24, 28, 48);
const Color kStripColor = Color::rgb255(236, 238, 244);
const Color kMarkColor = Color::rgb255(255, 196, 0);
const Color kDarkText = Color::rgb255(40, 40, 56);
const Color kLightText = Color::rgb255(255, 255, 255);
const Color kDimText = Color::rgb255(170, 176, 200);

// Runs the screen's timed actions and the video countdown on game time.
class AdvertTimers : public Component {
public:
    // The time is an absolute stage time, not a delay.
    struct Timed {
        double at;
        std::function<void()> action;
    };
    std::vector<Timed> pending;
    std::function<void()> everyFrame;

    void onFrame(float /*dt*/) override {
        const double now = stage()->time();
        // Due actions are moved out of the list before any runs, because an action may call after,
        // and adding to the list during the scan would invalidate the iterator. Actions due in the
        // same frame run in the order they were added, not by time, and one added by another waits
        // for a later frame.
        std::vector<std::function<void()>> due;
        for (auto it = pending.begin(); it != pending.end();) {
            if (it->at <= now) {
                due.push_back(std::move(it->action));
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& action : due) action();
        // A copy: the countdown may clear itself when it ends.
        if (auto frame = everyFrame) frame();
    }
};

// The yellow "Ad" badge every advert carries.
void addMark(Node& parent, Vec2 pos) {
    Node& mark = addRect(parent, kMarkColor, {64, 36}, pos);
    mark.get<Image>()->hitTarget = false;
    addText(mark, "Ad", 26, kDarkText, {60, 36}, {0, 1});
}

}  // namespace

AdvertScreen::AdvertScreen(Node& layer, Vec2 frame, float bannerHeight, bool autoplay)
    : layer_(layer), frame_(frame), bannerHeight_(bannerHeight), autoplay_(autoplay) {
    layer_.size = frame;
    // after and showVideo fetch this component from the layer and use it unchecked, so it has to
    // be added here.
    layer_.add<AdvertTimers>();
}

void AdvertScreen::after(double seconds, std::function<void()> action) {
    auto* timers = layer_.get<AdvertTimers>();
    timers->pending.push_back({layer_.stage()->time() + seconds, std::move(action)});
}

void AdvertScreen::showBanner() {
    if (banner_) return;
    // Positions are measured from the centre with y upwards. For a frame 1000 high and a banner of
    // 100, the centre is at -450, so the strip covers -500 to -400, flush with the bottom.
    Node& strip = addRect(layer_, kStripColor, {frame_.x, bannerHeight_},
                          {0, (bannerHeight_ - frame_.y) / 2});
    strip.setName("AdvertBanner");
    const float left = -frame_.x / 2;
    addMark(strip, {left + 50, 0});
    addText(strip, "Advertisement - an advert shows here", 30, kDarkText, {frame_.x - 140, bannerHeight_},
            {30, 0});
    banner_ = NodeHandle(strip);
}

void AdvertScreen::hideBanner() {
    if (banner_) banner_->destroy();
}

// The button's node is named "Advert" plus its text, so "CLOSE" becomes AdvertCLOSE. The callers
// look it up by that name to register it for Escape, so a changed text needs the same change
// there.
Node& AdvertScreen::addPage(const std::string& title, const std::string& line,
                            const std::string& button, std::function<void()> onButton) {
    // Takes every press: the page is a hit target over the whole frame.
    Node& page = addRect(layer_, kPageColor, frame_, {0, 0});
    const Vec2 corner = frame_ * 0.5f;
    addMark(page, {-corner.x + 56, corner.y - 44});
    addText(page, title, 72, kLightText, {560, 140}, {0, 120});
    addText(page, line, 32, kDimText, {560, 100}, {0, 20});
    Node& action = standin::addSlicedButton(page, {}, "Images/bt_green", {316, 72}, {0, -160},
                                            std::move(onButton));
    action.setName("Advert" + button);
    addText(action, button, 34, kLightText, {280, 72}, {0, 0});
    return page;
}

void AdvertScreen::showInterstitial(std::function<void()> onClose) {
    // Keeps at most one page up. The old page's onClose is not called from here.
    hideInterstitial();
    // Both buttons need the callback, so this one gets a copy and the corner button below takes
    // the original; moving it here would leave the corner with nothing to run.
    Node& page = addPage("Advertisement", "A full-screen advert shows here", "CLOSE", onClose);
    page.setName("AdvertInterstitial");
    const Vec2 corner = frame_ * 0.5f;
    standin::addSlicedButton(page, {}, "Images/bt_close", {60, 60}, {corner.x - 50, corner.y - 50},
                             std::move(onClose))
        .setName("AdvertCorner");
    interstitial_ = NodeHandle(page);
    // Escape closes it as its CLOSE button does, while it is the topmost screen.
    layer_.stage()->modals().add(*page.find("AdvertCLOSE"));
}

void AdvertScreen::hideInterstitial() {
    if (interstitial_) interstitial_->destroy();
}

void AdvertScreen::showVideo(double seconds, std::function<void()> onSkip,
                             std::function<void()> onEnd) {
    hideVideo();
    Node& page = addPage("Advertisement", "A video advert plays here", "SKIP",
                         std::move(onSkip));
    page.setName("AdvertVideo");
    Label& count = addText(page, "", 120, kMarkColor, {300, 160}, {0, 300});
    addText(page, "seconds left", 30, kDimText, {300, 60}, {0, 210});
    // The played part of the video, growing from the left along the bottom edge.
    const float barY = 8 - frame_.y / 2;
    addRect(page, kDimText, {frame_.x, 16}, {0, barY}).get<Image>()->color.a = 0.3f;
    Node& played = addRect(page, kMarkColor, {0, 16}, {-frame_.x / 2, barY});
    video_ = NodeHandle(page);
    layer_.stage()->modals().add(*page.find("AdvertSKIP"));  // Escape skips it

    const double end = layer_.stage()->time() + seconds;
    auto* timers = layer_.get<AdvertTimers>();
    NodeHandle shown = video_;
    Label* countLabel = &count;
    Node* bar = &played;
    // The label and bar are raw pointers into the page, so the handle is tested before they are
    // touched. hideVideo leaves this function in place; it removes itself on the first frame after
    // the page has gone.
    timers->everyFrame = [this, shown, countLabel, bar, end, seconds, onEnd, timers] {
        if (!shown) {
            timers->everyFrame = nullptr;
            return;
        }
        const double left = std::max(0.0, end - layer_.stage()->time());
        // Rounded up, so 4.2 seconds left shows 5, and 0 appears only when the time is over.
        countLabel->text = std::to_string(static_cast<int>(std::ceil(left)));
        // With a frame 1000 wide and 4 of 10 seconds left, the bar is 600 wide and centred at
        // -200, which keeps its left edge at -500. The length is a divisor, so it must be above
        // zero.
        const float width = frame_.x * static_cast<float>(1 - left / seconds);
        bar->size.x = width;
        bar->position.x = (width - frame_.x) / 2;
        // Without autoplay the count rests at 0 and onEnd is not called; the page stays until it
        // is hidden.
        if (left <= 0 && autoplay_) {
            // Cleared before onEnd so that the end is reported once, and so that a video started
            // from onEnd keeps its own countdown.
            timers->everyFrame = nullptr;
            onEnd();
        }
    };
    // Fills in the empty label at once instead of on the next frame.
    timers->everyFrame();
}

void AdvertScreen::hideVideo() {
    if (video_) video_->destroy();
}

}  // namespace plum
