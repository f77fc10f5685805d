#pragma once
// The games service: sign-in, one signed-in query, score posting, achievement progress and
// the service's own leaderboard and achievement screens. Outcomes arrive on the main thread
// from the stage's service pump.
#include <cstdint>
#include <functional>
#include <string>

namespace plum {

enum class SignInMode { NoPrompt, PromptOnce };

// The mode as calls are recorded: "no_prompt" or "prompt_once".
inline const char* signInModeWord(SignInMode mode) {
    return mode == SignInMode::NoPrompt ? "no_prompt" : "prompt_once";
}

class GamesService {
public:
    using Outcome = std::function<void(bool success)>;
    virtual ~GamesService() = default;
    // `done` (may be empty) is told whether the player is signed in afterwards.
    virtual void signIn(SignInMode mode, Outcome done) = 0;
    virtual bool isSignedIn() = 0;
    // `done` is called once with whether the score was taken.
    virtual void postScore(std::int64_t score, const std::string& leaderboard, Outcome done) = 0;
    // `progress` in percent, 100 unlocks.
    virtual void reportProgress(const std::string& achievement, double progress, Outcome done) = 0;
    virtual void showLeaderboard(const std::string& leaderboard) = 0;
    virtual void showAchievements() = 0;
};

}  // namespace plum
