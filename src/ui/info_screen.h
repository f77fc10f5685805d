#pragma once
// The info screen, built per opening: rows that lead to the achievements, the leaderboard,
// the store's review page and the other games, over a dim backdrop, on the popup pattern
// (ui/view_kit.h). What its buttons do, and its close, are the caller's.
#include <functional>

#include "runtime/node.h"
#include "ui/screen_context.h"
#include "ui/view_kit.h"

namespace plum {

struct InfoScreenActions {
    std::function<void()> achievements, leaderboard, review, moreGames;
    PopupClose close;
    // The settings gear across from the close button; none without this.
    std::function<void()> settings;
};

void openInfoScreen(Node& parent, const ScreenContext& screen, const InfoScreenActions& actions);

}  // namespace plum
