#include "runtime/ui.h"

#include "runtime/assets.h"
#include "runtime/stage.h"

namespace plum {

void Image::setNativeSize() {
    if (stage()) node().size = stage()->assets().nativeSize(sprite);
}

void Button::click() {
    if (!interactable) return;
    // Copy: a listener may add listeners or destroy this button's node.
    auto listeners = listeners_;
    for (auto& listener : listeners) listener();
}

void Button::onPointerDown() {
    if (interactable) showHeld(true);
}

void Button::onPointerUp() {
    showHeld(false);
}

void Button::showHeld(bool held) {
    held_ = held;
    if (!target) return;
    if (feedback == Feedback::SpriteSwap) {
        target->pressedSprite = held ? pressedSprite : std::string{};
    } else {
        // The default feedback darkens the image while held.
        target->pressedTint = held ? Color{0.78f, 0.78f, 0.78f, 1} : Color{1, 1, 1, 1};
    }
}

}  // namespace plum
