#pragma once
// The help screen of the "?" button, built per opening on the popup pattern, in three pages
// a player turns with BACK and NEXT: the pay table drawn from the rule core's own
// combinations and pays with how a spin pays; how to play with the machine's return to
// player and hit frequency from the exact analysis of the same rules, and what a streak is;
// the desktop keys (or the taps) and what the credits are. Its text is large enough to read
// in the default window. It closes with its close button (and Escape), shows no advert and
// offers no review.
#include "runtime/node.h"
#include "ui/screen_context.h"

namespace plum {

// `touchPlay`: the game is played by touch, so the last section lists taps, not keys.
void openHelpScreen(Node& parent, const ScreenContext& screen, bool touchPlay);

}  // namespace plum
