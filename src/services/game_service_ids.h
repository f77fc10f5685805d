#pragma once
// The identifiers the games service issued for this deployment: one leaderboard and six
// achievements. They come from the settings file's "games_service" section.
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace plum {

struct GameServiceIds {
    std::string leaderboard_total_wins;
    std::string achievement_triple_7;
    std::string achievement_triple_1bar;
    std::string achievement_triple_2bar;
    std::string achievement_super_cherry;
    std::string achievement_triple_cherry;
    std::string achievement_triple_3bar;
};

// Reads the "games_service" section of the settings; throws std::runtime_error naming the
// missing key when one is absent or not a text.
GameServiceIds gameServiceIdsFrom(const nlohmann::json& settings);

}  // namespace plum
