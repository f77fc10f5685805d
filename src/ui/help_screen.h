#pragma once
// The help screen of the "?" button, built per opening on the popup pattern: the pay table
// drawn from the rule core's own combinations and pays, the cherry rules and the payline,
// how to play, the machine's return to player and hit frequency from the exact analysis of
// the same rules, the desktop keys, and what the credits are. It closes with its close
// button (and Escape), shows no advert and offers no review.
#include "runtime/node.h"
#include "ui/screen_context.h"

namespace plum {

// `touchPlay`: the game is played by touch, so the last section lists taps, not keys.
void openHelpScreen(Node& parent, const ScreenContext& screen, bool touchPlay);

}  // namespace plum
