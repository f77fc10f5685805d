// The info screen (ui/info_screen.h) under infoView, and its close: an advert may show and
// the review prompt may be offered.
#include "game/game.h"
#include "ui/info_screen.h"

namespace plum {

void Game::ShowInfoView() {
    openInfoScreen(*infoView(), screenContext(),
                   {[this] { OnAchievement(); }, [this] { OnLeaderBoard(); }, [this] { OnReview(); },
                    [this] { OnCompany(); },
                    [this](const PopupParts& parts) { closeInfoView(parts); }});
}

// Built per opening and gone whole on closing, after the advert.
constexpr PopupCloseRule kInfoViewClose{PopupCloseRule::Ending::Destroy, false, true};

void Game::closeInfoView(const PopupParts& popup) {
    closePopup(popup, kInfoViewClose, {});
}

}  // namespace plum
