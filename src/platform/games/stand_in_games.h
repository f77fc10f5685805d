#pragma once
// The desktop's local games service. It keeps the best posted score and the unlocked
// achievements in a database of its own (GamesRecord) and shows its own leaderboard and
// achievements screens over the game once it has a screen host. Scores and achievements are
// taken only while the player is signed in; signed out, both are answered as failures and
// nothing is kept. Automation steers it with
// "set" {"signed_in": bool} (default false) and {"post_score_succeeds": bool} (default true).
//
// Sign-in differs by run: headless, a sign-in request shows nothing and changes nothing; in
// a window the player's sign-in is remembered between runs, a no-prompt request signs in
// silently when it is, and the first prompt-once request of a run shows the sign-in screen.
// A screen asked for while the sign-in screen is up shows once the player has chosen.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/call_log.h"
#include "platform/games/games_record.h"
#include "platform/games/games_service.h"
#include "runtime/date_time.h"
#include "runtime/geometry.h"
#include "runtime/node_handle.h"

namespace plum {

class Log;
class ServicePump;

struct GamesAchievement {
    std::string id;
    std::string title;
    std::string icon;  // sprite path
};

struct GamesStandInSetup {
    std::filesystem::path database;              // empty: kept in memory
    std::vector<GamesAchievement> achievements;  // in the order the screen lists them
    std::function<Ticks()> now;                  // UTC, for unlock dates
    bool window = false;
    Log* log = nullptr;  // gets the line of a record file refused
};

class StandInGames : public GamesService, public SteeredService {
public:
    explicit StandInGames(ServicePump& pump, GamesStandInSetup setup = {});

    // Where the screens go (a node drawn over the game) and the design frame they cover.
    void setScreenHost(Node& host, Vec2 frame);

    void signIn(SignInMode mode, Outcome done) override;
    bool isSignedIn() override;
    void postScore(std::int64_t score, const std::string& leaderboard, Outcome done) override;
    void reportProgress(const std::string& achievement, double progress, Outcome done) override;
    void showLeaderboard(const std::string& leaderboard) override;
    void showAchievements() override;

    CallLog& calls() override { return calls_; }
    std::optional<std::string> set(const nlohmann::json& request) override;

    GamesRecord& record() { return record_; }
    const GamesRecord& record() const { return record_; }

private:
    void answer(Outcome done, bool success);
    void promptSignIn(Outcome done);
    // Shows a screen now, or once the sign-in screen is gone.
    void showScreen(std::function<Node&(Node& host)> build);

    ServicePump& pump_;
    GamesStandInSetup setup_;
    GamesRecord record_;
    CallLog calls_;
    bool signedIn_ = false;
    bool postScoreSucceeds_ = true;
    bool prompted_ = false;  // this run's prompt-once screen was shown
    Node* host_ = nullptr;
    Vec2 frame_;
    NodeHandle signInScreen_;
    std::vector<std::function<void()>> afterSignIn_;
};

}  // namespace plum
