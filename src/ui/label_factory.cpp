/*
 * Fills in a label on a node that belongs to the caller until it is attached to a parent.
 */
#include "ui/label_factory.h"

namespace plum {

std::unique_ptr<Node> CreateLabel(const std::string& font, const std::string& label, int font_size,
                                  Color color, Vec2 label_size, TextAnchor anchor,
                                  float line_space) {
    auto node = std::make_unique<Node>();
    auto& text = node->add<Label>();
    text.font = font;
    text.text = label;
    // Size and best-fit maximum are set together, so best fit can shrink the text but not enlarge
    // it past the requested size.
    if (font_size > 0) {
        text.fontSize = font_size;
        text.bestFitMax = font_size;
    }
    text.bestFit = true;
    text.color = color;
    text.anchor = anchor;
    node->size = label_size;
    text.lineSpacing = line_space;
    text.hitTarget = false;
    return node;
}

}  // namespace plum
