#include "reels/item.h"

#include <string>

#include "reels/triangle_wave.h"
#include "runtime/ui.h"

namespace plum {

void Item::runEffect() {
    if (isRunningEffect) stopEffect();
    Node& overlay = node().addChild("effect");
    auto& image = overlay.add<Image>();
    image.sprite = "Images/item_" + std::to_string(type) + "_on";
    image.setNativeSize();
    image.hitTarget = false;
    // Transparent until the next frame fades it in: the line flash starts a flash after the
    // frame hooks, so an opaque overlay would be drawn at full strength for one frame.
    image.color = Color::white(0);
    cover = &overlay;
    timerEffect = 0;
    isRunningEffect = true;
}

void Item::stopEffect() {
    if (!isRunningEffect) return;
    if (cover) cover->destroy();
    cover = nullptr;
    node().scale = {REST_SCALE, REST_SCALE};
    timerEffect = 0;
    isRunningEffect = false;
}

void Item::onFrame(float dt) {
    if (!isRunningEffect) return;
    if (timerEffect > FLASH_SECONDS) {
        stopEffect();
        return;
    }
    timerEffect += dt;
    const float p = Tri(4 * timerEffect);
    const float s = REST_SCALE + 0.05f * p;
    node().scale = {s, s};
    if (cover) cover->get<Image>()->color = Color::white(0.7f * p);
}

}  // namespace plum
