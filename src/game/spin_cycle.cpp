// The spin cycle and the bet controls. One spin, from the button to rest:
//   StartSpin        takes the bet, draws the stops and evaluates them (GetWin)
//   SpinReels        starts the reels 0, 0.2 and 0.4 s apart and fixes the first stop
//   OnReelBroke      a reel's stop is fixed: the next reel's stop follows some rows later
//   OnReelStopped    a reel is at rest; after the last one, StopSpin
//   StopSpin         the sound, UpdateResult (credits, count-up, the saved spin), effects
//   OnNumberAnimationEnded  the count-up has arrived: the spin is over
// The spin's phase (idle, reels moving, counting in) is kept here alone, and the record's
// isSpinning, reel_status and machine_status are written from it in writeSpinFlags.
#include "game/encrypted_prefs.h"
#include "game/game.h"
#include "game/rules/random.h"
#include "game/saturating.h"
#include "game/saved_values.h"
#include "reels/effect.h"
#include "reels/number.h"
#include "reels/reel.h"
#include "runtime/log.h"
#include "runtime/stage.h"

namespace plum {

namespace {
constexpr float kRowTime = 0.03f;  // seconds a row takes at full speed
}

void Game::enterSpinPhase(SpinPhase phase) {
    spinPhase_ = phase;
    if (phase != SpinPhase::ReelsMoving) reelMoving_.fill(false);
    writeSpinFlags();
}

void Game::writeSpinFlags() {
    isSpinning = spinPhase_ != SpinPhase::Idle;
    bool anyMoving = false;
    for (int i = 0; i < REEL_COUNT; ++i) {
        reel_status[0][i] = reelMoving_[i] ? 1 : 0;
        anyMoving = anyMoving || reelMoving_[i];
    }
    machine_status[0] = anyMoving ? 1 : 0;
}

bool Game::reelsMoving() const {
    return spinPhase_ == SpinPhase::ReelsMoving;
}

void Game::StartSpin() {
    if (isSpinning) return;
    PlaySound(buttonSound, 1, 0);
    if (credit <= 0 || credit < bet) {
        if (!isFreeView) OnFreeCredits();
        return;
    }
    credit -= bet;
    reelMoving_.fill(true);
    enterSpinPhase(SpinPhase::ReelsMoving);
    spin_count = context_.prefs.GetInt("SpinCount", 0);
    win = 0;
    creditNumber->SetNumber(credit);
    winNumber->text = formatN0(win);

    const int a =
        rules::chooseFullStripChance(lucky_timer, spin_count, credit, bet, stage()->random());
    for (int i = 0; i < REEL_COUNT; ++i)
        reel_index[0][i] = rules::drawStop(a, static_cast<int>(reel[i].size()), stage()->random());
    for (int i = 0; i < REEL_COUNT; ++i) {
        const auto rows = rules::windowOf(reel[i], reel_index[0][i]);
        reel_item[0][i] = std::vector<int>(rows.begin(), rows.end());
    }
    payline_win[0] = std::vector<Slot<std::vector<int>>>(1);
    win_type[0] = std::vector<int>(1, 0);
    machine_win[0] = GetWin(reel_item[0], payline_win[0], win_type[0], 1, bet);
    win = machine_win[0];
    SpinReels();
}

void Game::SpinReels() {
    if (isSound) {
        reelSource->clip =
            reelSound[static_cast<std::size_t>(R(0, static_cast<int>(reelSound.size())))];
        reelSource->play();
    }
    for (int i = 0; i < REEL_COUNT; ++i) _reels[0][i]->spinReel(static_cast<float>(i) * 0.2f);
    _reels[0][0]->stopReel(static_cast<float>(R(20, 30)) * kRowTime, reel_index[0][0]);
}

void Game::OnReelBroke(int value) {
    const int i = value % 10;
    const int m = (value % 100) / 10;
    const int d = value / 100;
    if (i > 1) return;
    _reels[m][i + 1]->stopReel(static_cast<float>(d + R(5, 8)) * kRowTime, reel_index[m][i + 1]);
}

void Game::OnReelStopped(int value) {
    const int i = value % 10;
    PlaySound(stopSound, 1, 0);
    reelMoving_[static_cast<std::size_t>(i)] = false;
    writeSpinFlags();
    if (machine_status[0] == 1) return;
    if (isSound) reelSource->stop();
    StopSpin();
}

void Game::StopSpin() {
    if (win >= 1) {
        PlaySound(winSound, 0.3f, 0);
    } else {
        PlaySound(loseSound, 1, 0);
    }
    UpdateResult();
    // A loss ends the spin here; a win ends when its count-up arrives.
    enterSpinPhase(win == 0 ? SpinPhase::Idle : SpinPhase::CountingIn);
    if (win == 0) return;
    isRunLineEffect = true;
    const int m = 0;
    const int smallest = *std::min_element(win_type[m].begin(), win_type[m].end());
    if (smallest <= 99) {
        startRoutine(RunLineEffect(m, 0));
        if (bet != 0 && win / bet >= 10) {
            for (int k = 0; k < REEL_COUNT; ++k) {
                const std::string name = "ReelCover_" + std::to_string(m) + "_" + std::to_string(k);
                if (Node* cover = gameView->find(name))
                    if (auto* effect = cover->get<Effect>())
                        effect->runEffect("Images/reel_cover_on");
            }
        }
    }
    switch (smallest) {
        case 1:
        case 2:
            showBigWin("Images/txt_cherry");
            break;
        case 3:
            showBigWin("Images/txt_seven");
            break;
        case 4:
        case 5:
        case 6:
            showBigWin("Images/txt_awesome");
            break;
        default:
            break;
    }
}

// Credits the win, starts the count-up and saves the spin. All the writes land in the
// frame's single commit, so a spin is stored whole or not at all.
void Game::UpdateResult() {
    EncryptedPrefs& prefs = context_.prefs;
    credit = saturatingAdd(credit, win);
    creditNumber->SetNumberWithAnimation(credit, [this] { OnNumberAnimationEnded(); });
    winNumber->text = formatN0(win);
    prefs.SetInt("Credit", credit);
    prefs.SetInt("Bet", bet);
    prefs.SetInt("WinAll", saturatingAdd(prefs.GetInt("WinAll", 0), win));
    prefs.SetInt("SpinCount", saturatingAdd(prefs.GetInt("SpinCount", 0), 1));
    prefs.SetString(reelKey(),
                    formatReelEntry({reel_index[0][0], reel_index[0][1], reel_index[0][2]}));
    reportResult();
}

void Game::OnNumberAnimationEnded() {
    if (spinPhase_ != SpinPhase::CountingIn) return;
    enterSpinPhase(SpinPhase::Idle);
    isRunLineEffect = false;
    const int r = R(0, 100);
    ShowReviewAlert(!isReview && spin_count > 50 && (r < 5 || (r <= 9 && win >= 100)));
}

void Game::OnBetOne() {
    if (isSpinning) return;
    PlaySound(buttonSound, 1, 0);
    bet = (bet % MAXBET) + 1;
    betNumber->text = std::to_string(bet);
}

void Game::OnMaxBet() {
    if (isSpinning) return;
    PlaySound(buttonSound, 1, 0);
    if (credit > 0) {
        bet = std::min(MAXBET, credit);
        betNumber->text = std::to_string(bet);
        StartSpin();
    } else if (!isFreeView) {
        OnFreeCredits();
    }
}

void Game::PlaySound(const SoundClip& clip, float volumn, float delay) {
    if (!isSound || !audioSource) return;
    if (delay > 0) {
        audioSource->clip = clip;
        audioSource->playDelayed(delay);
    } else {
        audioSource->playOneShot(clip, volumn);
    }
}

}  // namespace plum
