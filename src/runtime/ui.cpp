/*
 * Gives buttons their behaviour and look. Pointer and key events set the held and hovered flags,
 * and showHeld() and showLook() translate these into scale, tint or sprite on the target image.
 */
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

void Button::pressByKey() {
    if (!interactable) return;
    showHeld(true);
    // The look and its timer are set before the listeners run, so they already find the button
    // held.
    keyPressLeft_ = kKeyPressSeconds;
    click();
}

void Button::onPointerDown() {
    if (interactable) showHeld(true);
}

void Button::onPointerUp() {
    keyPressLeft_ = 0;
    // Not tied to interactable, so a button disabled while held still gets its released look back.
    showHeld(false);
}

void Button::onPointerHover(bool over) {
    hovered_ = over;
    showLook();
}

void Button::onFrame(float dt) {
    if (keyPressLeft_ <= 0) return;
    // With frames of 0.05 s, the 0.12 s run down to 0.07, 0.02 and -0.03, so the third frame
    // releases the look.
    keyPressLeft_ -= dt;
    if (keyPressLeft_ <= 0) showHeld(false);
}

void Button::showLook() {
    if (!target) return;
    target->lookScale = held_ ? kHeldScale : hovered_ && interactable ? kHoverScale : 1.0f;
}

void Button::showHeld(bool held) {
    held_ = held;
    showLook();
    if (!target) return;
    if (feedback == Feedback::SpriteSwap) {
        target->pressedSprite = held ? pressedSprite : std::string{};
    } else {
        // The default feedback darkens the image while held.
        target->pressedTint = held ? Color{0.78f, 0.78f, 0.78f, 1} : Color{1, 1, 1, 1};
    }
}

}  // namespace plum
