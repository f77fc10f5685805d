// The main screen's side of a spin and the bet controls, and the win effects that follow it:
// the line flash and what the state shows of the effects.
#include "game/game.h"
#include "reels/big_win.h"
#include "reels/blink.h"
#include "reels/effect.h"
#include "reels/number.h"
#include "reels/reel.h"
#include "reels/reel_set.h"
#include "runtime/log.h"
#include "runtime/stage.h"
#include "runtime/ui.h"

// One spin, from the button to rest:
//   StartSpin        the spin takes the bet and draws its result (game/spin.h)
//   SpinReels        the reel loop sounds and the reel set runs the stop schedule
//   onReelRest       a reel is at rest; after the last one, StopSpin
//   StopSpin         the sound, UpdateResult (the spin settles and saves, the count-up), effects
//   OnNumberAnimationEnded  the count-up has arrived: the spin is over
namespace plum {

void Game::StartSpin() {
    if (spin_.isSpinning()) return;
    PlaySound(buttonSound, 1, 0);
    if (!spin_.begin(stage()->random())) {
        if (!isFreeView) OnFreeCredits();
        return;
    }
    showSpinStart();
    SpinReels();
}

void Game::showSpinStart() {
    creditNumber()->SetNumber(spin_.credit());
    winNumber()->text = formatN0(0);
}

void Game::SpinReels() {
    if (isSound) {
        reelSource()->clip =
            reelSound[static_cast<std::size_t>(R(0, static_cast<int>(reelSound.size())))];
        reelSource()->play();
    }
    reelSet()->spin(spin_.stops(), [this](int reel) { onReelRest(reel); });
}

void Game::onReelRest(int reel) {
    if (!spin_.reelRested(reel)) return;
    if (isSound) reelSource()->stop();
    StopSpin();
}

void Game::StopSpin() {
    const int win = spin_.win();
    if (win >= 1) {
        PlaySound(winSound, 0.3f, 0);
    } else {
        PlaySound(loseSound, 1, 0);
    }
    UpdateResult();
    // A loss ends the spin here; a win ends when its count-up arrives.
    if (win == 0) return;
    isRunLineEffect = true;
    const int m = 0;
    const auto& types = spin_.winType()[m];
    const int smallest = *std::min_element(types.begin(), types.end());
    if (smallest <= 99) {
        startRoutine(RunLineEffect(m, 0));
        if (spin_.bet() != 0 && win / spin_.bet() >= 10) {
            for (int k = 0; k < REEL_COUNT; ++k)
                if (Effect* cover = mainScreen()->cover(k))
                    cover->runEffect("Images/reel_cover_on");
        }
    }
    switch (smallest) {
        case 1:
        case 2:
            bigWin()->show("Images/txt_cherry");
            break;
        case 3:
            bigWin()->show("Images/txt_seven");
            break;
        case 4:
        case 5:
        case 6:
            bigWin()->show("Images/txt_awesome");
            break;
        default:
            break;
    }
}

// The spin credits its win and saves itself; the credits display counts up to it.
void Game::UpdateResult() {
    spin_.settle();
    creditNumber()->SetNumberWithAnimation(spin_.credit(), [this] { OnNumberAnimationEnded(); });
    winNumber()->text = formatN0(spin_.win());
    reportResult();
}

void Game::OnNumberAnimationEnded() {
    if (!spin_.finish()) return;
    isRunLineEffect = false;
    const int r = R(0, 100);
    ShowReviewAlert(!isReview && spin_.spinCount() > 50 &&
                    (r < 5 || (r <= 9 && spin_.win() >= 100)));
}

void Game::OnBetOne() {
    if (spin_.isSpinning()) return;
    PlaySound(buttonSound, 1, 0);
    spin_.betOne();
    betNumber()->text = std::to_string(spin_.bet());
}

void Game::OnMaxBet() {
    if (spin_.isSpinning()) return;
    PlaySound(buttonSound, 1, 0);
    if (spin_.maxBet()) {
        betNumber()->text = std::to_string(spin_.bet());
        StartSpin();
    } else if (!isFreeView) {
        OnFreeCredits();
    }
}

void Game::PlaySound(const SoundClip& clip, float volumn, float delay) {
    if (!isSound) return;
    sound_.play(clip, volumn, delay);
}

}  // namespace plum

// The controller's share of the win effects: the line flash routine, which restarts the
// cell flash on every winning cell each 0.5 s while the win is counted in, and what the
// state shows of the effects (the big-win sprite is reels/big_win.h).
namespace plum {

Routine Game::RunLineEffect(int machine, int payline) {
    if (!isRunLineEffect) co_return;
    const auto& rows =
        spin_.paylineWin()[static_cast<std::size_t>(machine)][static_cast<std::size_t>(payline)];
    if (rows) {
        for (int i = 0; i < REEL_COUNT; ++i) {
            if ((*rows)[i] >= 0)
                if (Reel* r = reelAt(i))
                    r->runEffect(spin_.paylines()[static_cast<std::size_t>(payline)][i] +
                                 (*rows)[i] - 2);
        }
    }
    co_await WaitSeconds{0.5};
    startRoutine(RunLineEffect(machine, 0));
}

nlohmann::json Game::describeEffects() const {
    nlohmann::json covers = nlohmann::json::array();
    for (int k = 0; k < REEL_COUNT; ++k) {
        const Effect* effect = mainScreen() ? mainScreen()->cover(k) : nullptr;
        covers.push_back(effect ? effect->describe() : nlohmann::json(nullptr));
    }
    nlohmann::json effects = {
        {"isRunLineEffect", isRunLineEffect},
        {"isRunEffect", isRunEffect()},
        {"timerEffect", timerEffect()},
        {"bigWin", bigWin() ? bigWin()->describeSprite() : nlohmann::json(nullptr)},
        {"covers", covers}};
    if (const Blink* blink = mainScreen() ? mainScreen()->freeGlow() : nullptr)
        effects["blink"] = blink->describe();
    return effects;
}

}  // namespace plum
