#pragma once
// The desktop games service's own screens, drawn over the game with the game's sprites and
// font: a small sign-in screen, the leaderboard with the player's rank among a few local
// entries, and the achievements with their unlock dates. Each is one node under `host`
// covering the design frame; it goes when one of its buttons is pressed.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/node.h"

namespace plum {

struct LeaderboardRow {
    std::string name;
    std::int64_t score = 0;
    bool player = false;
};

struct AchievementRow {
    std::string title;
    std::string icon;                 // sprite path
    std::optional<std::string> date;  // YYYY-MM-DD when unlocked
};

// `chosen` is told whether the player signed in.
Node& addSignInScreen(Node& host, Vec2 frame, std::function<void(bool)> chosen);
// Puts a screen made here on its stage's modal stack with its close ("Not Now" on the
// sign-in screen), so a desktop's Escape closes the one on top, and with its accept button
// ("Sign In" on the sign-in screen), which a desktop's Enter presses.
void joinModalStack(Node& screen);
// `rows` in rank order, the player's among them.
Node& addLeaderboardScreen(Node& host, Vec2 frame, const std::vector<LeaderboardRow>& rows,
                           std::function<void()> closed);
Node& addAchievementsScreen(Node& host, Vec2 frame, const std::vector<AchievementRow>& rows,
                            std::function<void()> closed);

// 1234567 as "1,234,567".
std::string groupedDigits(std::int64_t value);

}  // namespace plum
