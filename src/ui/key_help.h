#pragma once
// The desktop keys as the program's --help and the help screen list them. What each key
// does is bound in src/app/key_bindings.cpp and the window (fullscreen).
#include <string>
#include <vector>

namespace plum {

struct KeyHelp {
    const char* keys;
    const char* action;
};

const std::vector<KeyHelp>& keyHelp();

}  // namespace plum
