// The review prompt and the store's review page. Accepting is remembered under
// the review answer (game/saved_game.h), so the prompt is never offered again, and opens the page.
#include "game/game.h"
#include "platform/system/system_services.h"

namespace plum {

void Game::ShowReviewAlert(bool offer) {
    if (!offer) return;
    ShowConfirm("Enjoying Plum Parade?",
                "Please rate us or leave us a review!!\n"
                "<size=50><color=#ff9900>\u2605\u2605\u2605\u2605\u2605</color></size>",
                "Rate Now", "Later", [this] { acceptReview(); });
}

// Saved before the page opens: leaving the game for the store must not lose it.
void Game::acceptReview() {
    isReview = true;
    saved_.set(SavedBool::Review, isReview);
    OnReview();
}

void Game::OnReview() {
    PlaySound(buttonSound, 1, 0);
    // A desktop has no phone store to open market:// addresses: it opens the store's web page.
    context_.services.system.openUrl(context_.storePage.empty() ? REVIEW_URL_ANDROID
                                                                : context_.storePage);
}

void Game::ResultConfirmView(const std::string& strResult) {
    if (strResult == "Review") acceptReview();
}

}  // namespace plum
