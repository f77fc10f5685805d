// The one close of the game's popups (free credits, info), each by its PopupCloseRule
// (ui/view_kit.h): the panel goes at once, so while an advert loads only the backdrop's
// "Loading..." shows; a loaded interstitial takes over and finishes the close when it
// closes, else the close finishes now, under the "video" advert if one was shown.
#include <utility>

#include "game/game.h"
#include "ui/view_kit.h"

namespace plum {

void Game::closePopup(const PopupParts& popup, const PopupCloseRule& rule,
                      std::function<void()> ended) {
    if (!popup.backdrop) return;  // a second press in the frame of the first
    PlaySound(buttonSound, 1, 0);
    const bool hide = rule.ending == PopupCloseRule::Ending::HideView;
    if (popup.panel) {
        if (hide)
            popup.panel->active = false;
        else
            popup.panel->destroy();
    }
    std::function<void()> finish = [this, popup, rule, hide, ended = std::move(ended)] {
        if (rule.reviewRoll) {
            const int roll = R(0, 100);
            ShowReviewAlert(roll <= 4 && !isReview && spin_.spinCount() > 50);
        }
        if (hide) {
            if (Node* view = popup.backdrop ? popup.backdrop->parent() : nullptr)
                view->active = false;
            if (popup.panel) popup.panel->active = true;
        } else if (popup.backdrop) {
            popup.backdrop->destroy();
        }
        if (ended) ended();
    };
    if (!rule.noAdvertAfterVideo) return ShowCloseAdvert(std::move(finish));
    const bool watched = std::exchange(isWatchAd, false);  // the next visit starts afresh
    if (watched)
        finish();
    else
        ShowCloseAdvert(std::move(finish));
}

}  // namespace plum
