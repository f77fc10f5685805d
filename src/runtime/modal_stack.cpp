/*
 * Decides which registered screen lies in front by walking the node tree in drawing order,
 * whatever the order of registration. topmost, topmostDefault and closeTopmost share topmostEntry,
 * which drops entries whose close is gone and looks only at those active in the tree. The entry it
 * returns points into closes_, so it holds only until the next add or pruning.
 */
#include "runtime/modal_stack.h"

#include <algorithm>
#include <functional>

#include "runtime/node.h"
#include "runtime/ui.h"

namespace plum {

namespace {

Node& rootOf(Node& node) {
    Node* n = &node;
    while (n->parent()) n = n->parent();
    return *n;
}

// The last of `open` met in drawing order: depth first, children after their parent.
Node* lastDrawn(Node& root, const std::vector<Node*>& open) {
    Node* last = nullptr;
    std::function<void(Node&)> walk = [&](Node& n) {
        if (std::find(open.begin(), open.end(), &n) != open.end()) last = &n;
        for (const auto& child : n.children()) walk(*child);
    };
    walk(root);
    return last;
}

}  // namespace

void ModalStack::add(Node& closeButton, Node* defaultButton) {
    closes_.push_back(
        {NodeHandle(closeButton), defaultButton ? NodeHandle(*defaultButton) : NodeHandle()});
}

const ModalStack::Entry* ModalStack::topmostEntry() {
    std::erase_if(closes_, [](const Entry& e) { return !e.close; });
    std::vector<Node*> open;
    for (const Entry& e : closes_)
        if (e.close->activeInTree()) open.push_back(e.close.get());
    if (open.empty()) return nullptr;
    // The walk starts from the root of the first open close, so screens compare only within one
    // tree.
    Node* top = lastDrawn(rootOf(*open.front()), open);
    for (const Entry& e : closes_)
        if (e.close.get() == top) return &e;
    return nullptr;
}

Node* ModalStack::topmost() {
    const Entry* e = topmostEntry();
    return e ? e->close.get() : nullptr;
}

Node* ModalStack::topmostDefault() {
    const Entry* e = topmostEntry();
    return e && e->defaultButton ? e->defaultButton.get() : nullptr;
}

bool ModalStack::closeTopmost() {
    Node* close = topmost();
    if (!close) return false;
    if (auto* button = close->get<Button>()) button->click();
    return true;
}

std::vector<NodeHandle> ModalStack::hideOpenUnder(Node& screen) {
    // The closes met before `screen` in drawing order.
    std::vector<Node*> before;
    bool reached = false;
    std::function<void(Node&)> walk = [&](Node& n) {
        if (&n == &screen) reached = true;
        // The flag is set before this check, so neither `screen` itself nor its subtree counts as
        // before it; a close on one of its ancestors does.
        if (reached) return;
        for (const Entry& e : closes_)
            if (e.close.get() == &n) before.push_back(&n);
        for (const auto& child : n.children()) walk(*child);
    };
    walk(rootOf(screen));
    std::vector<NodeHandle> hidden;
    for (const Entry& e : closes_)
        if (e.close && e.close->activeInTree() &&
            std::find(before.begin(), before.end(), e.close.get()) != before.end()) {
            // An inactive close no longer counts as open, so topmost passes over its screen, and a
            // second call leaves it out of its own list.
            e.close->active = false;
            hidden.push_back(e.close);
        }
    return hidden;
}

void ModalStack::showAgain(std::vector<NodeHandle>& hidden) {
    for (NodeHandle& close : hidden)
        if (close) close->active = true;
    hidden.clear();
}

}  // namespace plum
