/*
 * Turns points into calls on the components of one node. hitTest finds the topmost element,
 * handlerOf climbs from it to a node with pointer targets, and press keeps that node until release
 * compares it with the handler under the new point; hover tracks its own node the same way. Both
 * are plain pointers, so forget must run before a node is freed.
 */
#include "runtime/pointer_input.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
    // Outside a clipping node its whole subtree is skipped; without one, children reaching beyond
    // their parent can still be hit.
    if (node.get<ClipRect>() && !rect.contains(p)) return;
    if (takesHits(node) && rect.contains(p)) topmost = &node;
    for (const auto& child : node.children()) collectHit(*child, p, topmost);
}

// The nearest interactable button (by its centre) whose rectangle grown to `minimum`
// holds p, among those drawn after `above` in drawing order (all of them when `above` is
// null): a grown area lies where the button is in the drawing order, under what is drawn
// over it.
struct Nearby {
    Vec2 p;
    float minimum;
    const Node* above;
    bool seen = false;  // `above` was passed in the walk
    Node* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();

    void walk(Node& node) {
        if (!node.active || !node.alive()) return;
        const Rect rect = node.worldRect();
        if (node.get<ClipRect>() && !rect.contains(p)) return;
        if (&node == above) seen = true;
        const auto* button = node.get<Button>();
        if ((seen || !above) && &node != above && button && button->interactable &&
            takesHits(node)) {
            const Vec2 c{(rect.left + rect.right) / 2, (rect.bottom + rect.top) / 2};
            // With a minimum of 80, a 30 by 120 button reaches 40 to each side of its centre and
            // 60 up and down.
            const float halfW = std::max(rect.width(), minimum) / 2;
            const float halfH = std::max(rect.height(), minimum) / 2;
            const float dx = p.x - c.x;
            const float dy = p.y - c.y;
            // Squared distances are enough to compare; on a tie the button drawn first stays.
            const float d = dx * dx + dy * dy;
            if (std::abs(dx) <= halfW && std::abs(dy) <= halfH && d < bestDistance) {
                best = &node;
                bestDistance = d;
            }
        }
        for (const auto& child : node.children()) walk(*child);
    }
};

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
    if (minimumTarget_ <= 0) return topmost;
    // A hit that leads to a button stays with it, interactable or not, so a neighbour's grown area
    // does not take it.
    if (Node* handler = handlerOf(topmost); handler && handler->get<Button>()) return topmost;
    Nearby nearby{p, minimumTarget_, topmost};
    nearby.walk(stage_.root());
    return nearby.best ? nearby.best : topmost;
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
    // Told even when the release lands elsewhere and no click follows.
    for (auto* t : targetsOn(*pressed)) t->onPointerUp();
    // Tested after the calls above: a node they destroyed or hid is no longer hit, so it gets no
    // click.
    if (handlerOf(hitTest(p)) != pressed) return nullptr;
    if (auto* button = pressed->get<Button>(); button && button->interactable) {
        button->click();
        return pressed;
    }
    return nullptr;
}

void PointerInput::hover(std::optional<Vec2> p) {
    Node* now = p ? handlerOf(hitTest(*p)) : nullptr;
    // Same handler, no calls, so repeating a point under a still mouse is quiet.
    if (now == hovered_) return;
    if (hovered_ && hovered_->alive())
        for (auto* t : targetsOn(*hovered_)) t->onPointerHover(false);
    hovered_ = now;
    if (hovered_)
        for (auto* t : targetsOn(*hovered_)) t->onPointerHover(true);
}

void PointerInput::forget(const Node* node) {
    // Climbs from the held node, so freeing any ancestor clears it too; parent links must still be
    // intact.
    for (const Node* n = pressed_; n; n = n->parent())
        if (n == node) pressed_ = nullptr;
    for (const Node* n = hovered_; n; n = n->parent())
        if (n == node) hovered_ = nullptr;
}

}  // namespace plum
