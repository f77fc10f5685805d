#pragma once
// The games service a headless player meets: "set" {"signed_in": bool} (default false; a
// sign-in request changes nothing) and {"post_score_succeeds": bool} (default true).
// Its leaderboard and achievement screens belong to the window and tree work still to come.
#include "platform/call_log.h"
#include "platform/games/games_service.h"

namespace plum {

class ServicePump;

class StandInGames : public GamesService, public SteeredService {
public:
    explicit StandInGames(ServicePump& pump) : pump_(pump) {}

    void signIn(SignInMode mode, Outcome done) override;
    bool isSignedIn() override;
    void postScore(std::int64_t score, const std::string& leaderboard, Outcome done) override;
    void reportProgress(const std::string& achievement, double progress, Outcome done) override;
    void showLeaderboard(const std::string& leaderboard) override;
    void showAchievements() override;

    CallLog& calls() override { return calls_; }
    std::optional<std::string> set(const nlohmann::json& request) override;

private:
    void answer(Outcome done, bool success);

    ServicePump& pump_;
    CallLog calls_;
    bool signedIn_ = false;
    bool postScoreSucceeds_ = true;
};

}  // namespace plum
