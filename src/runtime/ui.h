#pragma once
// The UI elements a node can carry: images (plain, sliced or a plain colour rectangle),
// text labels, buttons and clipping panels. They hold what to draw; a backend draws them,
// and PointerInput hit-tests them. Layout is the node's: centre, size and scale.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/node.h"
#include "runtime/picture.h"

namespace plum {

// Receives pointer presses that hit its node (or a non-handling descendant of it).
class PointerTarget {
public:
    virtual ~PointerTarget() = default;
    virtual void onPointerDown() {}
    virtual void onPointerUp() {}
    // A mouse came over the target (true) or left it (false) without pressing.
    virtual void onPointerHover(bool /*over*/) {}
};

class Image : public Component {
public:
    enum class Kind { Simple, Sliced };

    std::string sprite;  // resource path; empty draws a rectangle of `color`
    // A picture made at run time, drawn instead of the sprite while set.
    std::shared_ptr<const Picture> picture;
    Color color;
    Kind kind = Kind::Simple;
    bool hitTarget = true;
    // Off: not drawn and not hit, while the node stays active (its children still show).
    bool enabled = true;

    // Set by a button while it is held: a sprite shown instead, and a tint multiplied in.
    std::string pressedSprite;
    Color pressedTint{1, 1, 1, 1};
    // Set by a button while hovered or held: the picture drawn this much larger (or
    // smaller) about its centre; what takes hits stays the node's own rectangle.
    float lookScale = 1;

    const std::string& shownSprite() const {
        return pressedSprite.empty() ? sprite : pressedSprite;
    }
    // Sizes the node to the sprite's native size from the asset manifest.
    void setNativeSize();
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Label : public Component {
public:
    struct Outline {
        Color color{0, 0, 0, 0.5f};
        Vec2 distance{1, -1};  // design units
    };

    // Defaults of a fresh text element.
    static constexpr int kDefaultFontSize = 14;
    static constexpr int kDefaultBestFitMin = 10;
    static constexpr int kDefaultBestFitMax = 40;

    std::string font;  // resource path
    std::string text;  // may hold <size=N> and <color=#RRGGBB> markup
    int fontSize = kDefaultFontSize;
    bool bestFit = false;  // shrink to fit the node's rectangle, never above bestFitMax
    int bestFitMin = kDefaultBestFitMin;
    int bestFitMax = kDefaultBestFitMax;
    Color color{50.0f / 255, 50.0f / 255, 50.0f / 255, 1};
    TextAnchor anchor = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    bool richText = true;
    bool hitTarget = true;
    // Off: not drawn and not hit, while the node stays active (its children still show).
    bool enabled = true;
    std::optional<Outline> outline;
};

class Button : public Component, public PointerTarget {
public:
    enum class Feedback { Tint, SpriteSwap };

    // Multiplied into the target image while the button is not interactable, so a player
    // sees it cannot be pressed: greyed and half transparent.
    static constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    Image* target = nullptr;  // the image that shows the pressed state
    Feedback feedback = Feedback::Tint;
    std::string pressedSprite;  // with SpriteSwap
    bool interactable = true;

    void addListener(std::function<void()> onClick) { listeners_.push_back(std::move(onClick)); }
    // Calls the listeners, as a release over the pressed button does.
    void click();
    // A key's press: the pressed look for a moment (kKeyPressSeconds of game time), then
    // the listeners, so a key shows which button it pressed.
    void pressByKey();
    bool held() const { return held_; }
    bool hovered() const { return hovered_; }

    // The hovered picture grows and the held one shrinks by these, about its centre.
    static constexpr float kHoverScale = 1.05f;
    static constexpr float kHeldScale = 0.96f;
    static constexpr float kKeyPressSeconds = 0.12f;

    void onPointerDown() override;
    void onPointerUp() override;
    void onPointerHover(bool over) override;
    void onFrame(float dt) override;

private:
    void showHeld(bool held);
    void showLook();
    std::vector<std::function<void()>> listeners_;
    bool held_ = false;
    bool hovered_ = false;
    float keyPressLeft_ = 0;  // seconds the key's pressed look still shows
};

// Clips everything below its node to the node's rectangle, in drawing and in hit tests.
class ClipRect : public Component {};

}  // namespace plum
