// The games service from the game's side: a silent sign-in at creation, the leaderboard and
// achievement screens from their buttons, and after every winning spin the all-time
// winnings as the leaderboard score and the achievement of the line's win type.
#include "game/game.h"
#include "platform/games/games_service.h"
#include "runtime/log.h"
#include "runtime/stage.h"

namespace plum {

void Game::signInWithoutPrompt() {
    context_.services.games.signIn(SignInMode::NoPrompt, {});
}

void Game::OnLeaderBoard() {
    openGamesScreen("OnLeaderBoard", [this](GamesService& games) {
        games.showLeaderboard(context_.serviceIds.leaderboard_total_wins);
    });
}

void Game::OnAchievement() {
    openGamesScreen("OnAchievement", [](GamesService& games) { games.showAchievements(); });
}

// A signed-out player is asked once to sign in; the screen is asked for at once, without
// waiting for that answer: what it shows meanwhile is the service's affair.
void Game::openGamesScreen(const char* logLine, const std::function<void(GamesService&)>& show) {
    stage()->log().write(logLine);
    PlaySound(buttonSound, 1, 0);
    GamesService& games = context_.services.games;
    if (!games.isSignedIn()) games.signIn(SignInMode::PromptOnce, {});
    show(games);
}

// The score is the saved total read back, so it is exactly what the store now holds.
void Game::reportResult() {
    const int win = spin_.win();
    if (win < 1) return;
    GamesService& games = context_.services.games;
    const std::int64_t score = saved_.get(SavedInt::WinAll);
    Log& log = stage()->log();  // outlives the stage and so any late answer
    games.postScore(score, context_.serviceIds.leaderboard_total_wins, [&log](bool success) {
        // "ReporotScore" is the log line's own spelling, which readers of the log match.
        log.write(success ? "ReporotScore: Success" : "ReporotScore: Fail");
    });
    const int achievements = static_cast<int>(achievementID.size());
    for (int p = 0; p < PAYLINES; ++p) {
        const int type = spin_.winType()[0][static_cast<std::size_t>(p)];
        if (type >= 1 && type <= achievements)
            games.reportProgress(achievementID[static_cast<std::size_t>(type - 1)], 100, {});
    }
}

}  // namespace plum
