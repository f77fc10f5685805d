#pragma once
// What the desktop keys do in the game: Space and Enter spin, as the spin button does;
// Escape presses the close button of the topmost open popup, and does nothing without one.
// Keys that come before the controller has started are ignored.
#include "runtime/key.h"

namespace plum {

class Game;

void pressKey(Game& game, Key key);

}  // namespace plum
