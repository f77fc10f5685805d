#pragma once
// What the desktop stand-ins of the advert services show a player: a banner strip in the
// area the game keeps free at the bottom of the frame, and full-frame adverts (an
// interstitial with a close button, a rewarded video with a countdown and a skip button)
// drawn above the game on a layer node of their own. A full-frame advert takes every
// pointer press while it is up; the game keeps running under it. Each joins the stage's
// modal stack with the button Escape presses (CLOSE, or a video's SKIP). Times are seconds of game
// time, which in the window follows real time.
#include <functional>
#include <string>

#include "runtime/geometry.h"
#include "runtime/node.h"
#include "runtime/node_handle.h"

namespace plum {

class Label;

class AdvertScreen {
public:
    // `layer` is drawn above the game; `frame` is the design frame and `bannerHeight` the
    // reserve at its bottom, in design units. `autoplay`: loads finish by themselves after a
    // short delay and a video finishes when its countdown ends (a window without automation);
    // otherwise the stand-ins wait to be told.
    AdvertScreen(Node& layer, Vec2 frame, float bannerHeight, bool autoplay);

    bool autoplay() const { return autoplay_; }
    // Runs `action` once, `seconds` of game time from now.
    void after(double seconds, std::function<void()> action);

    void showBanner();
    void hideBanner();
    // The interstitial; `onClose` runs when the player clicks its close button.
    void showInterstitial(std::function<void()> onClose);
    void hideInterstitial();
    // The video with a countdown of `seconds`; `onSkip` runs when the player skips it,
    // `onEnd` when the countdown reaches 0.
    void showVideo(double seconds, std::function<void()> onSkip, std::function<void()> onEnd);
    void hideVideo();

    static constexpr double kLoadSeconds = 1.5;
    static constexpr double kVideoSeconds = 5;

private:
    // A full-frame advert page with a title, a line of text and one button.
    Node& addPage(const std::string& title, const std::string& line, const std::string& button,
                  std::function<void()> onButton);

    Node& layer_;
    Vec2 frame_;
    float bannerHeight_;
    bool autoplay_;
    NodeHandle banner_, interstitial_, video_;
};

}  // namespace plum
