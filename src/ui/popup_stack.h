#pragma once
// The close buttons of the popups that may be open, so a desktop's Escape can press the one
// a player sees on top. Closes are held weakly: a popup destroyed on close drops out by
// itself, and one hidden (its node or an ancestor inactive) does not count as open.
#include <vector>

#include "runtime/node_handle.h"

namespace plum {

class Node;

class PopupStack {
public:
    // Registers the button that closes a popup (a cancel button for a dialog) and, for a
    // dialog, the button Enter presses (its accept button).
    void add(Node& closeButton, Node* defaultButton = nullptr);

    // The close button of the open popup drawn on top of the others, or null.
    Node* topmost();
    // The default button of that popup, or null when it has none (or none is open).
    Node* topmostDefault();

    // Clicks the topmost open popup's close button, as a player's click does. False when
    // no popup is open.
    bool closeTopmost();

    // Hides the close buttons of the popups open now and returns them, for a popup about to
    // open over them whose own close would stand beside theirs, doubled; `showAgain` puts back
    // those still there when it closes.
    std::vector<NodeHandle> hideOpen();
    static void showAgain(std::vector<NodeHandle>& hidden);

private:
    struct Entry {
        NodeHandle close;
        NodeHandle defaultButton;  // empty: the popup has none
    };
    const Entry* topmostEntry();
    std::vector<Entry> closes_;
};

}  // namespace plum
