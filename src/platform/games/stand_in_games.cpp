/*
 * Answers the games service locally: it records each service call, works out the outcome from
 * signedIn_ and the stored record, and hands it to the service pump for the caller's handler. A
 * sign-in prompt holds its answer back until the player chooses; screens asked for meanwhile wait
 * in afterSignIn_ and open once the prompt is gone. setScreenHost has to be called first for
 * prompts and screens to appear. Automation can change the sign-in state and the fate of score
 * posts through set.
 */
#include "platform/games/stand_in_games.h"

#include <algorithm>

#include "platform/games/games_screens.h"
#include "runtime/service_pump.h"
#include "runtime/stage.h"
#include "runtime/ui.h"

namespace plum {

namespace {

// The other players of the local leaderboard, so a rank means something.
const std::vector<LeaderboardRow> kLocalPlayers = {
    {"Mabel", 250000, false}, {"Otto", 90000, false}, {"Juniper", 30000, false},
    {"Rufus", 8000, false},   {"Hazel", 2500, false}, {"Bram", 600, false},
};

}  // namespace

// record_ is built from setup_, so setup_ must stay declared before it in the class.
StandInGames::StandInGames(ServicePump& pump, GamesStandInSetup setup)
    : pump_(pump), setup_(std::move(setup)), record_(setup_.database, setup_.log) {
    // A run without a window does not read the stored sign-in, so it starts the same way whatever
    // an earlier run left.
    if (setup_.window) signedIn_ = record_.signedIn();
}

// Only a pointer to `host` is kept, so the node must outlive its use here.
void StandInGames::setScreenHost(Node& host, Vec2 frame) {
    host_ = &host;
    frame_ = frame;
}

void StandInGames::answer(Outcome done, bool success) {
    if (done) pump_.post([done = std::move(done), success] { done(success); });
}

void StandInGames::signIn(SignInMode mode, Outcome done) {
    calls_.record("sign_in", {{"mode", signInModeWord(mode)}});
    // One prompt at most per object: after "Not Now", later calls are answered at once with the
    // present state, as are calls in NoPrompt mode or without a window or host.
    const bool asks =
        setup_.window && mode == SignInMode::PromptOnce && !signedIn_ && !prompted_ && host_;
    if (asks) return promptSignIn(std::move(done));
    answer(std::move(done), signedIn_);
}

void StandInGames::promptSignIn(Outcome done) {
    // Set before the player chooses, so another PromptOnce call does not open a second prompt
    // while this one is up.
    prompted_ = true;
    Node& screen = addSignInScreen(*host_, frame_, [this, done](bool signIn) {
        if (!signInScreen_) return;  // a second press in the same frame
        signInScreen_->destroy();
        if (signIn) {
            signedIn_ = true;
            // Remembered for later runs; this run counts as signed in even if the write fails.
            record_.setSignedIn(true);
        }
        answer(done, signedIn_);
        // The list is moved out before it is walked, so a screen that opens now cannot change it
        // underway. The waiting screens open in the order they were asked for.
        auto waiting = std::move(afterSignIn_);
        afterSignIn_.clear();
        for (auto& show : waiting) show();
    });
    // The click handler above reads this member when pressed, so it can be filled after the screen
    // is built.
    signInScreen_ = NodeHandle(screen);
    joinModalStack(screen);
}

bool StandInGames::isSignedIn() {
    calls_.record("is_signed_in");
    return signedIn_;
}

void StandInGames::postScore(std::int64_t score, const std::string& leaderboard, Outcome done) {
    calls_.record("post_score", {{"score", score}, {"leaderboard", leaderboard}});
    // The order of the tests matters: a signed-out player or a post set to fail leaves the record
    // untouched. A score below the best still answers true.
    answer(std::move(done),
           signedIn_ && postScoreSucceeds_ && record_.postScore(leaderboard, score));
}

// Unlocking needs a signed-in player, as posting a score does; the answer says so.
void StandInGames::reportProgress(const std::string& achievement, double progress, Outcome done) {
    calls_.record("report_progress", {{"achievement", achievement}, {"progress", progress}});
    bool taken = signedIn_;
    // Progress under 100 is accepted but not stored: 99.9 answers true and leaves the achievement
    // locked.
    if (taken && progress >= 100) {
        const Ticks now = setup_.now ? setup_.now() : 0;
        taken = record_.unlock(achievement, formatIso(now));
    }
    answer(std::move(done), taken);
}

void StandInGames::showScreen(std::function<Node&(Node& host)> build) {
    if (!host_) return;
    // While the prompt is up the build itself is put off, so the screen shows the record as it
    // stands when it opens.
    if (signInScreen_) {
        afterSignIn_.push_back([this, build] { joinModalStack(build(*host_)); });
        return;
    }
    joinModalStack(build(*host_));
}

void StandInGames::showLeaderboard(const std::string& leaderboard) {
    calls_.record("show_leaderboard", {{"leaderboard", leaderboard}});
    showScreen([this, leaderboard](Node& host) -> Node& {
        std::vector<LeaderboardRow> rows = kLocalPlayers;
        // Without a stored score the player counts as 0 and comes seventh, behind Bram's 600.
        rows.push_back({"You", record_.bestScore(leaderboard).value_or(0), true});
        // Ties rank the player first, as a service ranks the latest equal score.
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            // A score of 8000 puts the player fourth and Rufus fifth. Testing `!b.player` keeps a
            // row from ordering before itself, which sorting requires.
            return a.score != b.score ? a.score > b.score : a.player && !b.player;
        });
        // The close handler is made before the screen exists, so both share a handle that is
        // filled in afterwards. A press after the screen is gone finds it empty and does nothing.
        auto screen = std::make_shared<NodeHandle>();
        Node& node = addLeaderboardScreen(host, frame_, rows, [screen] {
            if (*screen) (*screen)->destroy();
        });
        *screen = NodeHandle(node);
        return node;
    });
}

void StandInGames::showAchievements() {
    calls_.record("show_achievements");
    showScreen([this](Node& host) -> Node& {
        std::vector<AchievementRow> rows;
        for (const GamesAchievement& a : setup_.achievements) {
            std::optional<std::string> date = record_.unlockedAt(a.id);
            // Keeps the day alone: "2024-03-09T10:00:00Z" becomes "2024-03-09".
            if (date) date = date->substr(0, 10);
            rows.push_back({a.title, a.icon, date});
        }
        auto screen = std::make_shared<NodeHandle>();
        Node& node = addAchievementsScreen(host, frame_, rows, [screen] {
            if (*screen) (*screen)->destroy();
        });
        *screen = NodeHandle(node);
        return node;
    });
}

std::optional<std::string> StandInGames::set(const nlohmann::json& request) {
    if (!request.is_object() || request.empty())
        return "set takes an object with \"signed_in\" or \"post_score_succeeds\"";
    // All keys are checked before any is applied, so one unknown key or non-bool value leaves both
    // settings as they were.
    for (const auto& [key, value] : request.items()) {
        if (key != "signed_in" && key != "post_score_succeeds")
            return "unknown key \"" + key + "\"";
        if (!value.is_boolean()) return "\"" + key + "\" takes a bool";
    }
    // Changes this run's state alone; the stored sign-in is not written.
    if (request.contains("signed_in")) signedIn_ = request["signed_in"].get<bool>();
    if (request.contains("post_score_succeeds"))
        postScoreSucceeds_ = request["post_score_succeeds"].get<bool>();
    return std::nullopt;
}

}  // namespace plum
