/*
 * Each show adds a picture node at scale zero and restarts the one timer; the frame hook turns
 * that timer into a scale, then destroys the node once the timer is past SECONDS.
 */
#include "reels/big_win.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "runtime/ui.h"

namespace plum {

void BigWin::show(const std::string& sprite) {
    Node& bigWin = node().addChild();
    auto& image = bigWin.add<Image>();
    image.sprite = sprite;
    image.setNativeSize();
    image.hitTarget = false;
    bigWin.scale = {0, 0};
    sprite_ = NodeHandle(bigWin);
    timer_ = 0;
    running_ = true;
}

// Scale min(1, 2 (1 - |t - 1|)): up over the first half second, held, down over the last.
void BigWin::onFrame(float dt) {
    if (!running_) return;
    if (timer_ > SECONDS) {
        if (Node* shown = sprite()) shown->destroy();
        sprite_.reset();
        running_ = false;
        return;
    }
    timer_ += dt;
    // At 0.25 s the scale is 0.5, from 0.5 s to 1.5 s the min holds it at 1, and at 1.75 s it is
    // 0.5 again.
    const float s = std::min(1.0f, 2 * (1 - std::fabs(timer_ - 1)));
    if (Node* shown = sprite()) shown->scale = {s, s};
}

nlohmann::json BigWin::describeSprite() const {
    const Node* shown = sprite();
    return shown ? nlohmann::json(shown->get<Image>()->sprite) : nlohmann::json(nullptr);
}

}  // namespace plum
