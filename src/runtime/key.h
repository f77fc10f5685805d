#pragma once
// Desktop keys as a backend reports them: by name, with no meaning attached. What a key
// does in the game is bound by the program that runs it.
namespace plum {

enum class Key { Space, Enter, Escape };

}  // namespace plum
