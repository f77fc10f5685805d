/*
 * Assembles the nodes of simple screens from a few building steps. The builders that make a node
 * go through addNode, which hangs it under its parent and sets its size and position, and then put
 * their components on it; addPicture works on a node that is already there.
 */
#include "platform/stand_in_widgets.h"

namespace plum::standin {

Node& addNode(Node& parent, const std::string& name, Vec2 size, Vec2 pos) {
    Node& node = parent.addChild(name);
    node.size = size;
    node.position = pos;
    return node;
}

Node& addRect(Node& parent, Color color, Vec2 size, Vec2 pos) {
    Node& node = addNode(parent, {}, size, pos);
    node.add<Image>().color = color;
    return node;
}

Image& addPicture(Node& node, const std::string& sprite, Image::Kind kind) {
    auto& image = node.add<Image>();
    image.sprite = sprite;
    image.kind = kind;
    return image;
}

Label& addText(Node& parent, const std::string& text, int size, Color color, Vec2 box, Vec2 pos,
               TextAnchor anchor) {
    auto& label = addNode(parent, {}, box, pos).add<Label>();
    label.font = kFont;
    label.text = text;
    label.fontSize = size;
    label.bestFit = true;
    // The requested size is also the best-fit ceiling, so a long text can shrink into its box
    // while a short one is not enlarged beyond `size`.
    label.bestFitMax = size;
    label.color = color;
    label.anchor = anchor;
    label.hitTarget = false;
    return label;
}

Node& addSlicedButton(Node& parent, const std::string& name, const std::string& sprite, Vec2 size,
                      Vec2 pos, std::function<void()> onClick) {
    Node& node = addNode(parent, name, size, pos);
    auto& button = node.add<Button>();
    // The button keeps a pointer to the image on its own node, so that image has to stay as long
    // as the button uses it.
    button.target = &addPicture(node, sprite, Image::Kind::Sliced);
    button.addListener(std::move(onClick));
    return node;
}

}  // namespace plum::standin
