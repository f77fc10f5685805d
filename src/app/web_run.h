#pragma once
// The program in a browser page: the SDL backend draws in the page's canvas, the browser
// calls one frame per animation frame, the saved files live in the browser's storage and
// the page's script reaches the automation protocol through an exported function.
#include "app/options.h"

namespace plum {

// Sets the game up and hands its frames to the browser; returns at once (0), or 2 when the
// game cannot start (the page shows why).
int runPage(const Options& options);

}  // namespace plum
