/*
 * Copies the leaderboard and achievement identifiers out of the settings, throwing at the first
 * one that is absent, not text or empty.
 */
#include "services/game_service_ids.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace plum {

GameServiceIds gameServiceIdsFrom(const nlohmann::json& settings) {
    auto section = settings.find("games_service");
    if (section == settings.end() || !section->is_object())
        throw std::runtime_error("settings: \"games_service\" must be an object of identifiers");
    auto text = [&](const char* key) {
        auto it = section->find(key);
        if (it == section->end() || !it->is_string() || it->get<std::string>().empty())
            throw std::runtime_error(std::string("settings: \"games_service\".\"") + key +
                                     "\" must be a non-empty text");
        return it->get<std::string>();
    };
    // The order must match the fields of GameServiceIds: all are strings, so a swapped pair would
    // still compile. Braced values are read left to right, so with several bad keys the first
    // listed is reported.
    return {text("leaderboard_total_wins"),   text("achievement_triple_7"),
            text("achievement_triple_1bar"),  text("achievement_triple_2bar"),
            text("achievement_super_cherry"), text("achievement_triple_cherry"),
            text("achievement_triple_3bar")};
}

}  // namespace plum
