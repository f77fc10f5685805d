#include "app/key_bindings.h"

#include "game/game.h"

namespace plum {

void pressKey(Game& game, Key key) {
    switch (key) {
        case Key::Space:
        case Key::Enter:
            game.StartSpin();
            break;
        case Key::Escape:
            game.popups.closeTopmost();
            break;
    }
}

}  // namespace plum
