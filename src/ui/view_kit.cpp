/*
 * Builds the nodes that screens are made of and wires their buttons. Each builder adds a child
 * under the given parent and returns a reference into the tree. The colour-image, button and popup
 * builders are layered on the simpler image ones. A button is made in two steps, image first and
 * then click handling, because the image becomes the button's target. addPopup creates its four
 * nodes before it wires the close button, since the close handler carries handles to all of them.
 */
#include "ui/view_kit.h"

#include "runtime/modal_stack.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/label_factory.h"

namespace plum {

namespace {

constexpr Vec2 kWaitingSize{400, 100};
constexpr Vec2 kWaitingPos{0, 5};
constexpr int kWaitingFontSize = 45;
constexpr const char* kCloseSprite = "Images/bt_close";

}  // namespace

Node& addImage(Node& parent, const std::string& sprite, Image::Kind kind, Vec2 size, Vec2 pos,
               const std::string& name) {
    Node& node = parent.addChild(name);
    auto& image = node.add<Image>();
    image.sprite = sprite;
    image.kind = kind;
    node.size = size;
    node.position = pos;
    return node;
}

Node& addNativeImage(Node& parent, const std::string& sprite, Vec2 pos, const std::string& name) {
    Node& node = parent.addChild(name);
    auto& image = node.add<Image>();
    image.sprite = sprite;
    // Needs the sprite set above, since the native size is the sprite's own.
    image.setNativeSize();
    node.position = pos;
    return node;
}

Node& addColorImage(Node& parent, Color color, Vec2 size, Vec2 pos) {
    Node& node = addImage(parent, "", Image::Kind::Simple, size, pos);
    node.get<Image>()->color = color;
    return node;
}

Button& makeButton(Node& node, std::function<void()> onClick, const std::string& pressed) {
    auto& button = node.add<Button>();
    // The image must already be on the node; a button made before its image would have no target.
    button.target = node.get<Image>();
    if (!pressed.empty()) {
        button.feedback = Button::Feedback::SpriteSwap;
        button.pressedSprite = pressed;
    }
    button.addListener(std::move(onClick));
    return button;
}

Node& addButton(Node& parent, const std::string& sprite, const std::string& pressed, Vec2 pos,
                std::function<void()> onClick) {
    Node& node = addNativeImage(parent, sprite, pos);
    makeButton(node, std::move(onClick), pressed);
    return node;
}

Label& addLabel(Node& parent, const std::string& font, const std::string& text, int font_size,
                Color color, Vec2 label_size, TextAnchor anchor, Vec2 pos) {
    auto owned = CreateLabel(font, text, font_size, color, label_size, anchor, 1);
    // Placed while `owned` still holds the node; the next line moves it into the tree.
    owned->position = pos;
    return *parent.attach(std::move(owned)).get<Label>();
}

Popup addPopup(Node& parent, const PopupLayout& layout, PopupClose onClose, ModalStack& closes) {
    Node& backdrop = addColorImage(parent, colors::kBackdrop, layout.frame, {0, 0});
    Label& waiting = addLabel(backdrop, COMMON_FONT, "Loading...", kWaitingFontSize, colors::kWhite,
                              kWaitingSize, TextAnchor::MiddleCenter, kWaitingPos);
    Node& panel = addImage(backdrop, layout.panelSprite, Image::Kind::Sliced, layout.panelSize,
                           {0, layout.bannerHeight * 0.5f});
    // Half the panel's size is its top-right corner measured from its centre: a 600 x 400 panel
    // gives (300, 200), and an inset of (7, 60) then puts the close button at (293, 140).
    const Vec2 corner = layout.panelSize * 0.5f;
    Node& close = addNativeImage(panel, kCloseSprite,
                                 {corner.x - layout.closeInset.x, corner.y - layout.closeInset.y});
    const PopupParts parts{NodeHandle(backdrop), NodeHandle(waiting.node()), NodeHandle(panel),
                           NodeHandle(close)};
    makeCloseButton(close, parts, std::move(onClose));
    closes.add(close);
    return {backdrop, waiting.node(), panel, close};
}

Button& makeCloseButton(Node& node, const PopupParts& parts, PopupClose onClose) {
    // The handler owns copies of the handles, so it does not depend on the caller's `parts`
    // lasting.
    return makeButton(node, [parts, onClose = std::move(onClose)] { onClose(parts); });
}

}  // namespace plum
