#pragma once
// Every screen that lies over the game and closes - the game's popups and dialogs, its
// promotion banner, the advert stand-ins' pages, the games service's screens - joins this
// one stack, owned by the stage, with its close button (and, for a dialog, the button Enter
// presses). The one on top is the one drawn last, so a desktop's Escape closes what a player
// sees in front, whoever made it. Closes are held weakly: a screen destroyed on close drops
// out by itself, and one hidden (its node or an ancestor inactive) does not count as open.
#include <vector>

#include "runtime/node_handle.h"

namespace plum {

class Node;

class ModalStack {
public:
    // Registers the button that closes a screen (a cancel button for a dialog) and, for a
    // dialog, the button Enter presses (its accept button).
    void add(Node& closeButton, Node* defaultButton = nullptr);

    // The close button of the open screen drawn on top of the others, or null.
    Node* topmost();
    // The default button of that screen, or null when it has none (or none is open).
    Node* topmostDefault();

    // Clicks the topmost open screen's close button, as a player's click does. False when
    // none is open.
    bool closeTopmost();

    // Hides the close buttons of the screens open now that are drawn before `screen`, and
    // returns them, for a screen opening over them whose own close would stand beside theirs,
    // doubled; `showAgain` puts back those still there when it closes. Screens drawn above it
    // keep theirs.
    std::vector<NodeHandle> hideOpenUnder(Node& screen);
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
