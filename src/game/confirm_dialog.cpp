#include "game/game.h"
#include "runtime/stage.h"
#include "ui/confirm_dialog.h"

namespace plum {

// Under the main screen's view, so the dialog lies over it and under the other screens.
void Game::ShowConfirm(const std::string& title, const std::string& body, const std::string& ok,
                       const std::string& cancel, std::function<void()> callback) {
    openConfirmDialog(*gameView(), screenContext(), {title, body, ok, cancel}, std::move(callback));
}

}  // namespace plum
