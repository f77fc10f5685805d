#include "platform/games/stand_in_games.h"

#include "runtime/service_pump.h"

namespace plum {

void StandInGames::answer(Outcome done, bool success) {
    if (done) pump_.post([done = std::move(done), success] { done(success); });
}

void StandInGames::signIn(SignInMode mode, Outcome done) {
    calls_.record("sign_in", {{"mode", signInModeWord(mode)}});
    answer(std::move(done), signedIn_);
}

bool StandInGames::isSignedIn() {
    calls_.record("is_signed_in");
    return signedIn_;
}

void StandInGames::postScore(std::int64_t score, const std::string& leaderboard, Outcome done) {
    calls_.record("post_score", {{"score", score}, {"leaderboard", leaderboard}});
    answer(std::move(done), postScoreSucceeds_);
}

void StandInGames::reportProgress(const std::string& achievement, double progress, Outcome done) {
    calls_.record("report_progress", {{"achievement", achievement}, {"progress", progress}});
    answer(std::move(done), signedIn_);
}

void StandInGames::showLeaderboard(const std::string& leaderboard) {
    calls_.record("show_leaderboard", {{"leaderboard", leaderboard}});
}

void StandInGames::showAchievements() {
    calls_.record("show_achievements");
}

std::optional<std::string> StandInGames::set(const nlohmann::json& request) {
    if (!request.is_object() || request.empty())
        return "set takes an object with \"signed_in\" or \"post_score_succeeds\"";
    for (const auto& [key, value] : request.items()) {
        if (key != "signed_in" && key != "post_score_succeeds")
            return "unknown key \"" + key + "\"";
        if (!value.is_boolean()) return "\"" + key + "\" takes a bool";
    }
    if (request.contains("signed_in")) signedIn_ = request["signed_in"].get<bool>();
    if (request.contains("post_score_succeeds"))
        postScoreSucceeds_ = request["post_score_succeeds"].get<bool>();
    return std::nullopt;
}

}  // namespace plum
