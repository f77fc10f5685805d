#pragma once
// The desktop keys as the program's --help and the help screen list them, and touch play
// as the help screen lists it on a touch screen. What each key
// does is bound in src/app/key_bindings.cpp and the window (fullscreen).
#include <string>
#include <vector>

namespace plum {

struct KeyHelp {
    const char* keys;
    const char* action;
};

const std::vector<KeyHelp>& keyHelp();
// The same for a player who plays by touch (a phone's browser): what each tap does.
const std::vector<KeyHelp>& touchHelp();

}  // namespace plum
