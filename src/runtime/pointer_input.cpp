#include "runtime/pointer_input.h"

#include "runtime/stage.h"
#include "runtime/ui.h"

namespace plum {

namespace {

bool takesHits(const Node& node) {
    if (const auto* image = node.get<Image>(); image && image->enabled && image->hitTarget)
        return true;
    if (const auto* label = node.get<Label>(); label && label->enabled && label->hitTarget)
        return true;
    return false;
}

// Depth first in drawing order; the last hit found is the topmost.
void collectHit(Node& node, Vec2 p, Node*& topmost) {
    if (!node.active || !node.alive()) return;
    const Rect rect = node.worldRect();
    if (node.get<ClipRect>() && !rect.contains(p)) return;
    if (takesHits(node) && rect.contains(p)) topmost = &node;
    for (const auto& child : node.children()) collectHit(*child, p, topmost);
}

std::vector<PointerTarget*> targetsOn(Node& node) {
    std::vector<PointerTarget*> targets;
    for (const auto& c : node.components())
        if (auto* t = dynamic_cast<PointerTarget*>(c.get())) targets.push_back(t);
    return targets;
}

}  // namespace

Node* PointerInput::hitTest(Vec2 p) const {
    Node* topmost = nullptr;
    collectHit(stage_.root(), p, topmost);
    return topmost;
}

Node* PointerInput::handlerOf(Node* hit) {
    for (Node* n = hit; n; n = n->parent())
        if (!targetsOn(*n).empty()) return n;
    return nullptr;
}

Node* PointerInput::press(Vec2 p) {
    pressed_ = handlerOf(hitTest(p));
    if (!pressed_) return nullptr;
    for (auto* t : targetsOn(*pressed_)) t->onPointerDown();
    return pressed_;
}

Node* PointerInput::release(Vec2 p) {
    Node* pressed = pressed_;
    pressed_ = nullptr;
    if (!pressed || !pressed->alive()) return nullptr;
    for (auto* t : targetsOn(*pressed)) t->onPointerUp();
    if (handlerOf(hitTest(p)) != pressed) return nullptr;
    if (auto* button = pressed->get<Button>(); button && button->interactable) {
        button->click();
        return pressed;
    }
    return nullptr;
}

void PointerInput::hover(std::optional<Vec2> p) {
    Node* now = p ? handlerOf(hitTest(*p)) : nullptr;
    if (now == hovered_) return;
    if (hovered_ && hovered_->alive())
        for (auto* t : targetsOn(*hovered_)) t->onPointerHover(false);
    hovered_ = now;
    if (hovered_)
        for (auto* t : targetsOn(*hovered_)) t->onPointerHover(true);
}

void PointerInput::forget(const Node* node) {
    for (const Node* n = pressed_; n; n = n->parent())
        if (n == node) pressed_ = nullptr;
    for (const Node* n = hovered_; n; n = n->parent())
        if (n == node) hovered_ = nullptr;
}

}  // namespace plum
