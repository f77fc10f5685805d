#pragma once
// Desktop keys as a backend reports them: by name, with no meaning attached. What a key
// does in the game is bound by the program that runs it. Keys the window handles itself
// (fullscreen) are not reported.
namespace plum {

enum class Key { Space, Enter, Escape, B, X, F, I, M, H, F1, S };

}  // namespace plum
