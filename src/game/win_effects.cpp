// The controller's share of the win effects: the line flash routine, which restarts the
// cell flash on every winning cell each 0.5 s while the win is counted in, and what the
// state shows of the effects (the big-win sprite is reels/big_win.h).

#include "game/game.h"
#include "reels/big_win.h"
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

nlohmann::json Game::describeEffects() const {
    nlohmann::json covers = nlohmann::json::array();
    for (int k = 0; k < REEL_COUNT; ++k) {
        Node* cover = gameView() ? gameView()->find("ReelCover_0_" + std::to_string(k)) : nullptr;
        const Effect* effect = cover ? cover->get<Effect>() : nullptr;
        covers.push_back(effect ? effect->describe() : nlohmann::json(nullptr));
    }
    nlohmann::json effects = {
        {"isRunLineEffect", isRunLineEffect},
        {"isRunEffect", isRunEffect()},
        {"timerEffect", timerEffect()},
        {"bigWin", bigWin() ? bigWin()->describeSprite() : nlohmann::json(nullptr)},
        {"covers", covers}};
    if (const Blink* blink = freeCredit_.component<Blink>()) effects["blink"] = blink->describe();
    return effects;
}

}  // namespace plum
