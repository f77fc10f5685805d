#include "app/key_bindings.h"

#include "app/game_app.h"
#include "game/game.h"
#include "runtime/pointer_input.h"
#include "runtime/stage.h"
#include "runtime/ui.h"

namespace plum {

bool inFront(Node* button) {
    if (!button || !button->activeInTree() || !button->stage()) return false;
    auto* b = button->get<Button>();
    if (!b || !b->interactable) return false;
    const PointerInput& pointer = button->stage()->pointer();
    return PointerInput::handlerOf(pointer.hitTest(button->worldCenter())) == button;
}

bool pressIfInFront(Node* button) {
    if (!inFront(button)) return false;
    button->get<Button>()->pressByKey();
    return true;
}

void pressKey(Game& game, Key key) {
    if (!game.started()) return;  // before the start hook there is no screen to act on
    const Game::MainButtons& main = game.mainButtons;
    switch (key) {
        case Key::Space:
            pressIfInFront(main.spin.get());
            break;
        case Key::Enter:
            // A dialog's default button, or nothing while the dialog is there (even when
            // something covers it): Enter never reaches past a dialog to SPIN.
            if (Node* accept = game.stage()->modals().topmostDefault()) {
                pressIfInFront(accept);
                break;
            }
            pressIfInFront(main.spin.get());
            break;
        case Key::Escape:
            game.stage()->modals().closeTopmost();
            break;
        case Key::B:
            pressIfInFront(main.betOne.get());
            break;
        case Key::X:
            pressIfInFront(main.maxBet.get());
            break;
        case Key::F:
            pressIfInFront(main.freeCredits.get());
            break;
        case Key::I:
            pressIfInFront(main.info.get());
            break;
        case Key::M:
            pressIfInFront(main.sound.get());
            break;
        case Key::H:
        case Key::F1:
            pressIfInFront(main.help.get());
            break;
        case Key::S:
            // The settings have no button of the main screen: they open while the main
            // screen is in front, as its info button shows.
            if (inFront(main.info.get())) {
                game.PlaySound(game.buttonSound, 1, 0);
                game.ShowSettingsView();
            }
            break;
    }
}

void pressKey(GameApp& app, Key key) {
    pressKey(app.game(), key);
}

}  // namespace plum
