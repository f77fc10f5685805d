#pragma once
// The builders every screen is made of: images (plain, sliced, native size), buttons whose
// image is their target graphic, labels through CreateLabel, and the popup pattern the
// free-credits and info screens share. Positions are centre offsets from the parent's
// centre and sizes are in design units, y up.
#include <functional>
#include <string>

#include "runtime/geometry.h"
#include "runtime/node.h"
#include "runtime/node_handle.h"
#include "runtime/ui.h"

namespace plum {

class ModalStack;

// An image of `size` at `pos`; an empty sprite draws a rectangle of the image's colour.
Node& addImage(Node& parent, const std::string& sprite, Image::Kind kind, Vec2 size, Vec2 pos,
               const std::string& name = {});
// A plain image at the sprite's native size.
Node& addNativeImage(Node& parent, const std::string& sprite, Vec2 pos,
                     const std::string& name = {});
// A plain rectangle of one colour.
Node& addColorImage(Node& parent, Color color, Vec2 size, Vec2 pos);

// Makes the image on `node` a button's target graphic. With a `pressed` sprite the held
// button shows it; without one it keeps the default darkening.
Button& makeButton(Node& node, std::function<void()> onClick, const std::string& pressed = {});
// A button on a native-size image.
Node& addButton(Node& parent, const std::string& sprite, const std::string& pressed, Vec2 pos,
                std::function<void()> onClick);

// A CreateLabel label with line spacing 1, attached at `pos`.
Label& addLabel(Node& parent, const std::string& font, const std::string& text, int font_size,
                Color color, Vec2 label_size, TextAnchor anchor, Vec2 pos);

// What differs between popups: the panel and where its close button sits.
struct PopupLayout {
    Vec2 frame;          // the design frame, W_WIDTH x W_HEIGHT: the backdrop covers it
    float bannerHeight;  // BANNER_HEIGHT: the panel is raised by half of it
    std::string panelSprite;
    Vec2 panelSize;
    // From the panel's top-right corner to the close button's centre, both positive:
    // (7, 60) puts it 7 units left of the right edge and 60 below the top.
    Vec2 closeInset;
};

struct Popup {
    Node& backdrop;  // black at alpha 0.5 over the whole frame: destroy or hide it to close
    Node& waiting;   // "Loading...", seen once the panel is hidden or gone
    Node& panel;     // the popup's content goes on it
    Node& closeButton;
};

// A popup's parts as a close handler keeps them: handles, which read empty once their part
// is gone, so a close that waits for an advert finds out whether there is still a popup,
// and a second press in the frame of the first finds no backdrop.
struct PopupParts {
    NodeHandle backdrop, waiting, panel, closeButton;
};
using PopupClose = std::function<void(const PopupParts& popup)>;

// How a popup closes, written as data so that every popup closes by the one rule: the click
// sound, the panel gone at once (the backdrop's "Loading..." shows while an advert may
// play), the advert a close shows, then the review prompt's roll and the popup's end.
struct PopupCloseRule {
    enum class Ending {
        HideView,  // the popup is built once: its view is hidden and its panel made ready again
        Destroy,   // the popup is built per opening: it goes whole
    };
    Ending ending;
    // A rewarded video watched during this visit is advert enough: none on closing.
    bool noAdvertAfterVideo;
    // 5 chances in 100 of the review prompt, for a player past 50 spins who has not reviewed.
    bool reviewRoll;
};

// Builds the popup pattern under `parent`: the backdrop with its waiting label, the sliced
// panel and the native-size close button, in that drawing order. The close button runs
// `onClose` with the popup's parts and is registered on `closes`, so Escape presses it while
// it is the topmost.
Popup addPopup(Node& parent, const PopupLayout& layout, PopupClose onClose, ModalStack& closes);

// Makes the image on `node` a button that runs `onClose` with `parts`: for a popup built
// apart from addPopup (the confirm dialog's two buttons).
Button& makeCloseButton(Node& node, const PopupParts& parts, PopupClose onClose);

}  // namespace plum
