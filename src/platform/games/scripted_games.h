#pragma once
// A test double of the games service: records every call and keeps the outcome handlers in
// order, so a test answers each as it likes; `signedIn` is what isSignedIn answers.
#include <vector>

#include "platform/call_log.h"
#include "platform/games/games_service.h"

namespace plum {

class ScriptedGames : public GamesService {
public:
    void signIn(SignInMode mode, Outcome done) override {
        calls.record("sign_in", {{"mode", signInModeWord(mode)}});
        pending.push_back(std::move(done));
    }
    bool isSignedIn() override {
        calls.record("is_signed_in");
        return signedIn;
    }
    void postScore(std::int64_t score, const std::string& leaderboard, Outcome done) override {
        calls.record("post_score", {{"score", score}, {"leaderboard", leaderboard}});
        pending.push_back(std::move(done));
    }
    void reportProgress(const std::string& achievement, double progress, Outcome done) override {
        calls.record("report_progress", {{"achievement", achievement}, {"progress", progress}});
        pending.push_back(std::move(done));
    }
    void showLeaderboard(const std::string& leaderboard) override {
        calls.record("show_leaderboard", {{"leaderboard", leaderboard}});
    }
    void showAchievements() override { calls.record("show_achievements"); }

    CallLog calls;
    bool signedIn = false;
    std::vector<Outcome> pending;  // the handlers of sign_in, post_score, report_progress
};

}  // namespace plum
