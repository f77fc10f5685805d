/*
 * Lays a glow image over its node and sets the image's alpha from the stage clock on each frame.
 * startBlink has to come first, as pausing and frame updates do nothing before it.
 */
#include "reels/blink.h"

#include <nlohmann/json.hpp>

#include "reels/triangle_wave.h"
#include "runtime/stage.h"

namespace plum {

void Blink::startBlink(const std::string& sprite) {
    if (isBlinking) return;
    Node& glow = node().addChild();
    auto& image = glow.add<Image>();
    image.sprite = sprite;
    image.setNativeSize();
    image.color = Color::white(0);
    image.hitTarget = false;
    cover = &glow;
    isBlinking = true;
}

void Blink::pauseBlink() {
    if (isPaused || !isBlinking) return;
    // Cleared here because onFrame stops writing the alpha once paused.
    setAlpha(0);
    isPaused = true;
}

void Blink::resumeBlick() {
    isPaused = false;
}

void Blink::onFrame(float /*dt*/) {
    if (isPaused || !isBlinking) return;
    // Reading the clock instead of summing dt means a resumed glow picks up the clock's current
    // phase.
    setAlpha(Tri(2 * static_cast<float>(stage()->time())));
}

void Blink::setAlpha(float alpha) {
    if (cover) cover->get<Image>()->color = Color::white(alpha);
}

nlohmann::json Blink::describe() const {
    return {{"isBlinking", isBlinking}, {"isPaused", isPaused}};
}

}  // namespace plum
