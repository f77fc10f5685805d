#pragma once
// Pointer presses in design units (screen centre at 0, y up): finds the topmost element
// under the point, hands down and up to the nearest node that takes pointer events, and
// clicks a button when the release lands on the node that took the press.
#include <optional>

#include "runtime/geometry.h"

namespace plum {

class Node;
class Stage;

class PointerInput {
public:
    explicit PointerInput(Stage& stage) : stage_(stage) {}

    // Topmost live, active hit target under p (images, and labels that take hits), with
    // clipping panels respected; nullptr where only empty space is. With a minimum target
    // set, a point that hits no button itself goes to the nearest button whose area, grown
    // about its centre to the minimum, holds it, if nothing hit there is drawn above it.
    Node* hitTest(Vec2 p) const;
    // The smallest width and height a button takes presses over, in design units (0: its
    // picture's own rectangle). Its picture and place stay as they are.
    void setMinimumTarget(float units) { minimumTarget_ = units; }
    // The node that takes the events of a hit: the nearest ancestor-or-self with a
    // pointer target.
    static Node* handlerOf(Node* hit);

    // Returns the node that took the press, or nullptr.
    Node* press(Vec2 p);
    // Returns the node that was clicked (press and release on the same node), or nullptr.
    Node* release(Vec2 p);
    // A mouse over `p` without a press (none: it left the window): the handler under it is
    // told it is hovered, the one before that it no longer is. Called again with the same
    // point, it follows what moved under a still mouse.
    void hover(std::optional<Vec2> p);
    // Called by the stage before it frees `node` and its subtree.
    void forget(const Node* node);

private:
    Stage& stage_;
    Node* pressed_ = nullptr;
    float minimumTarget_ = 0;
    Node* hovered_ = nullptr;
};

}  // namespace plum
