#pragma once
// The program in a window: the SDL backend's frame loop, with the automation protocol
// read from stdin without ever blocking a frame.
#include "app/options.h"

namespace plum {

// Runs the game in a window until the player closes it, `--frames N` have run, or an
// automation session quits. Returns the exit code: 2 when there is no display to open a
// window on.
int runWindow(const Options& options);

}  // namespace plum
