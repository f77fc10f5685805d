#include "app/key_bindings.h"

#include "game/game.h"

namespace plum {

void pressKey(Game& game, Key key) {
    if (!game.started()) return;  // before the start hook there is no screen to act on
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
