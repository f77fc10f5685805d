#pragma once
// The two fonts of every screen, by resource path. The controller carries them as
// Game::COMMON_FONT and Game::NUMBER_FONT too; a file that only needs a font includes this.

namespace plum {

// Captions, buttons and popups.
inline constexpr const char* COMMON_FONT = "Fonts/Rambla-Bold";
// Digital figures: the credits, winnings, bet and countdowns.
inline constexpr const char* NUMBER_FONT = "Fonts/Digital-7MonoA";

}  // namespace plum
