#pragma once
// What the desktop keys do in the game. A key acts only on what the player sees in front:
//   Space          presses SPIN, when the main screen is in front
//   Enter          presses the default button of the dialog in front (its accept button);
//                  with no dialog, SPIN when the main screen is in front
//   Escape         closes the screen in front, whoever made it (the stage's modal stack): a
//                  popup, a dialog, the banner, an advert, a games-service screen
//   B, X, F, I, M  BET ONE, MAX BET, FREE CREDITS, the info button and the sound button
//   F1, H          the help button (how to play and the pay table)
//   S              the settings screen, while the main screen is in front
// A button is pressed by a key only when a click at its centre would reach it, so nothing
// behind a popup, an advert or a banner is ever pressed, and the key does exactly what a
// click does (its sound included). Keys that come before the controller has started are
// ignored. The window itself handles F11 and Alt+Enter (fullscreen) and Ctrl+Q (quit, as
// closing the window does).
#include "runtime/key.h"

namespace plum {

class Game;
class GameApp;
class Node;

// The keys of the game's own screens (popups and the main screen).
void pressKey(Game& game, Key key);
// The keys of a whole run; the stand-ins' screens are in the same modal stack.
void pressKey(GameApp& app, Key key);

// Whether a click at `button`'s centre would reach it now.
bool inFront(Node* button);
// Clicks `button` if a click at its centre would reach it now; whether it did.
bool pressIfInFront(Node* button);

}  // namespace plum
