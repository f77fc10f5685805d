/*
 * Keeps weak handles to close buttons and presses the one whose node is drawn last among those
 * active. A query first drops the handles of destroyed nodes, because the loop after it
 * dereferences the rest unchecked. It then walks the tree from the root, so a popup's rank comes
 * from its place in the tree and not from when it was added.
 */
#include "ui/popup_stack.h"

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

void PopupStack::add(Node& closeButton) {
    closes_.emplace_back(closeButton);
}

Node* PopupStack::topmost() {
    std::erase_if(closes_, [](const NodeHandle& h) { return !h; });
    std::vector<Node*> open;
    for (const NodeHandle& h : closes_)
        if (h->activeInTree()) open.push_back(h.get());
    if (open.empty()) return nullptr;
    return lastDrawn(rootOf(*open.front()), open);
}

bool PopupStack::closeTopmost() {
    Node* close = topmost();
    if (!close) return false;
    if (auto* button = close->get<Button>()) button->click();
    return true;
}

}  // namespace plum
