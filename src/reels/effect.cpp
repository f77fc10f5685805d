#include "reels/effect.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "runtime/ui.h"

namespace plum {

void Effect::runEffect(const std::string& file) {
    // An overlay still running stays a child of the cover, no longer animated, until the
    // next stopEffect clears them all.
    Node& overlay = node().addChild();
    overlay.size = {250, 340};
    auto& image = overlay.add<Image>();
    image.sprite = file;
    image.kind = Image::Kind::Sliced;
    image.hitTarget = false;
    cover = &overlay;
    timer = 0;
    isRunningEffect = true;
}

void Effect::stopEffect() {
    for (const auto& child : node().children()) child->destroy();
    cover = nullptr;
    timer = 0;
    isRunningEffect = false;
}

void Effect::onFrame(float dt) {
    if (!isRunningEffect) return;
    if (timer > duration * static_cast<float>(times)) {
        stopEffect();
        return;
    }
    timer += dt;
    const float h = duration / 2;
    const float alpha = std::max(0.1f, std::min(1.0f, h - std::fabs(timer - h)));
    if (cover) cover->get<Image>()->color = Color::white(alpha);
}

nlohmann::json Effect::describe() const {
    return {{"isRunningEffect", isRunningEffect}, {"timer", timer}};
}

}  // namespace plum
