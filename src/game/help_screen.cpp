#include "game/game.h"
#include "ui/help_screen.h"

namespace plum {

void Game::OnHelp() {
    PlaySound(buttonSound, 1, 0);
    ShowHelpView();
}

// Under infoView, as the info screen.
void Game::ShowHelpView() {
    openHelpScreen(*infoView(), screenContext());
}

}  // namespace plum
