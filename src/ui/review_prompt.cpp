#include "game/game.h"

namespace plum {

// The review prompt is built here, with the info screens; until then a roll shows nothing.
void Game::ShowReviewAlert(bool /*show*/) {}

}  // namespace plum
