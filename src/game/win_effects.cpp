// The controller's share of the win effects: the line flash routine, which restarts the
// cell flash on every winning cell each 0.5 s while the win is counted in, and the big-win
// sprite, which grows, holds and shrinks over 2 s in the middle of the game view.
#include <algorithm>
#include <cmath>

#include "game/game.h"
#include "reels/blink.h"
#include "reels/effect.h"
#include "reels/reel.h"
#include "runtime/ui.h"

namespace plum {

Routine Game::RunLineEffect(int machine, int payline) {
    if (!isRunLineEffect) co_return;
    const auto& rows = spin_.paylineWin()[static_cast<std::size_t>(machine)][static_cast<std::size_t>(payline)];
    if (rows) {
        for (int i = 0; i < REEL_COUNT; ++i) {
            if ((*rows)[i] >= 0)
                if (Reel* r = reelAt(i))
                    r->runEffect(spin_.paylines()[static_cast<std::size_t>(payline)][i] + (*rows)[i] - 2);
        }
    }
    co_await WaitSeconds{0.5};
    startRoutine(RunLineEffect(machine, 0));
}

void Game::showBigWin(const char* sprite) {
    Node& bigWin = gameView()->addChild();
    auto& image = bigWin.add<Image>();
    image.sprite = sprite;
    image.setNativeSize();
    image.hitTarget = false;
    bigWin.scale = {0, 0};
    show_ = NodeHandle(bigWin);
    timerEffect = 0;
    isRunEffect = true;
}

void Game::animateBigWin(float dt) {
    if (!isRunEffect) return;
    if (timerEffect > 2) {
        if (Node* sprite = show()) sprite->destroy();
        show_.reset();
        isRunEffect = false;
        return;
    }
    timerEffect += dt;
    const float s = std::min(1.0f, 2 * (1 - std::fabs(timerEffect - 1)));
    if (Node* sprite = show()) sprite->scale = {s, s};
}

nlohmann::json Game::describeEffects() const {
    nlohmann::json covers = nlohmann::json::array();
    for (int k = 0; k < REEL_COUNT; ++k) {
        Node* cover = gameView() ? gameView()->find("ReelCover_0_" + std::to_string(k)) : nullptr;
        const Effect* effect = cover ? cover->get<Effect>() : nullptr;
        covers.push_back(effect ? effect->describe() : nlohmann::json(nullptr));
    }
    nlohmann::json effects = {
        {"isRunLineEffect", isRunLineEffect},
        {"isRunEffect", isRunEffect},
        {"timerEffect", timerEffect},
        {"bigWin", show() ? nlohmann::json(show()->get<Image>()->sprite) : nlohmann::json(nullptr)},
        {"covers", covers}};
    if (const Blink* blink = freeCredit_.component<Blink>()) effects["blink"] = blink->describe();
    return effects;
}

}  // namespace plum
