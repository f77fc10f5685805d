/*
 * Plays a spin in memory and writes it to the saved game once it ends. begin draws the stops and
 * hands them to beginAt, which takes the bet, copies the visible rows off the strips and has
 * GetWin work out the pay while the reels have yet to stop. reelRested only tracks movement, and
 * settle pays the win fixed at the start. enter sets the phase and resets the moving flags and
 * status fields to match it.
 */
#include "game/spin.h"

#include <algorithm>

#include "game/rules/random.h"
#include "game/saturating.h"

namespace plum {

Spin::Spin(SavedGame& saved) : saved_(saved) {
    for (const auto& strip : rules::kStrips) reel_.emplace_back(strip.begin(), strip.end());
    // One line, row 1 on each reel. The line flash reads it; GetWin does not, as evaluateLine gets
    // only the window and the bet.
    paylines_ = {{1, 1, 1}};
    reelItem_.assign(MACHINE, {});
    reelIndex_.assign(MACHINE, std::vector<int>(REEL_COUNT, 0));
    reelStatus_.assign(MACHINE, std::vector<int>(REEL_COUNT, 0));
    winType_.assign(MACHINE, std::vector<int>(1, 0));
    paylineWin_.assign(MACHINE, std::vector<Slot<std::vector<int>>>(1));
    machineStatus_.assign(MACHINE, 0);
    machineWin_.assign(MACHINE, 0);
}

void Spin::restore(const SavedGame::Loaded& loaded) {
    record_.credit = loaded.credit;
    record_.bet = loaded.bet;
    record_.spinCount = loaded.spinCount;
    record_.win = 0;
    record_.luckyTimer = 0;
    reelIndex_[0].assign(loaded.stops.begin(), loaded.stops.end());
    enter(Phase::Idle);
}

ReelStops Spin::stops() const {
    return {reelIndex_[0][0], reelIndex_[0][1], reelIndex_[0][2]};
}

// isSpinning is the phase; reel_status and machine_status are which reels still move.
void Spin::enter(Phase phase) {
    phase_ = phase;
    // Counting in still counts as spinning, so bets and new spins are refused until finish.
    record_.isSpinning = phase != Phase::Idle;
    reelMoving_.fill(phase == Phase::ReelsMoving);
    for (int i = 0; i < REEL_COUNT; ++i) reelStatus_[0][i] = reelMoving_[i] ? 1 : 0;
    machineStatus_[0] = phase == Phase::ReelsMoving ? 1 : 0;
}

bool Spin::betOne() {
    if (isSpinning()) return false;
    // With MAXBET 3, a bet of 2 gives 2 % 3 + 1 = 3 and a bet of 3 wraps to 1. Credits are not
    // checked here; canPay does that when the spin begins.
    record_.bet = (record_.bet % MAXBET) + 1;
    return true;
}

bool Spin::maxBet() {
    if (isSpinning() || record_.credit <= 0) return false;
    record_.bet = std::min(MAXBET, record_.credit);
    return true;
}

bool Spin::begin(Random& random) {
    if (isSpinning() || !canPay()) return false;
    const int spinCount = saved_.get(SavedInt::SpinCount);
    // The bet is not taken until beginAt, so the credits left after it are worked out here.
    const int a = rules::chooseFullStripChance(record_.luckyTimer, spinCount,
                                               record_.credit - record_.bet, record_.bet, random);
    ReelStops stops{};
    for (int i = 0; i < REEL_COUNT; ++i)
        stops[i] = rules::drawStop(a, static_cast<int>(reel_[i].size()), random);
    return beginAt(stops);
}

bool Spin::beginAt(const ReelStops& stops) {
    if (isSpinning() || !canPay()) return false;
    record_.credit -= record_.bet;
    enter(Phase::ReelsMoving);
    // The count of spins saved before this one. save raises only the stored count, so with 7
    // stored the record shows 7 until the next spin begins, though the store already holds 8.
    record_.spinCount = saved_.get(SavedInt::SpinCount);
    // Must come before GetWin, which adds to the win instead of replacing it.
    record_.win = 0;
    for (int i = 0; i < REEL_COUNT; ++i) {
        reelIndex_[0][i] = stops[i];
        const auto rows = rules::windowOf(reel_[i], stops[i]);
        reelItem_[0][i] = std::vector<int>(rows.begin(), rows.end());
    }
    paylineWin_[0] = std::vector<Slot<std::vector<int>>>(1);
    winType_[0] = std::vector<int>(1, 0);
    machineWin_[0] = GetWin(reelItem_[0], paylineWin_[0], winType_[0], 1, record_.bet);
    record_.win = machineWin_[0];
    return true;
}

int Spin::GetWin(const std::array<Slot<std::vector<int>>, 3>& reel_item_of_machine,
                 std::vector<Slot<std::vector<int>>>& payline_win_of_machine,
                 std::vector<int>& win_type_of_machine, int payline, int bet_of_spin) {
    rules::Window window{};
    for (int r = 0; r < REEL_COUNT; ++r) {
        const auto& rows = reel_item_of_machine[r];
        // An empty slot or a missing row is evaluated as BLANK.
        for (int row = 0; row < rules::ROWS; ++row)
            window[r][row] =
                rows && static_cast<int>(rows->size()) > row ? (*rows)[row] : rules::BLANK;
    }
    const int count = payline > 0 ? payline : 0;
    win_type_of_machine.assign(count, 0);
    // The caller hands in as many slots as it has paylines; never write past them.
    if (static_cast<int>(payline_win_of_machine.size()) < count)
        payline_win_of_machine.resize(count);

    int total = 0;
    for (int p = 0; p < count; ++p) {
        const rules::LineResult line = rules::evaluateLine(window, bet_of_spin);
        payline_win_of_machine[p] = std::vector<int>(line.rows.begin(), line.rows.end());
        win_type_of_machine[p] = line.winType;
        total = saturatingAdd(total, line.pay);
    }
    record_.win = saturatingAdd(record_.win, total);
    return total;
}

// Returning true does not change the phase: it stays ReelsMoving, with the bet still added back in
// saves, until settle is called.
bool Spin::reelRested(int reel) {
    if (phase_ != Phase::ReelsMoving || reel < 0 || reel >= REEL_COUNT) return false;
    reelMoving_[static_cast<std::size_t>(reel)] = false;
    reelStatus_[0][reel] = 0;
    const bool anyMoving =
        std::find(reelMoving_.begin(), reelMoving_.end(), true) != reelMoving_.end();
    machineStatus_[0] = anyMoving ? 1 : 0;
    return !anyMoving;
}

void Spin::settle() {
    record_.credit = saturatingAdd(record_.credit, record_.win);
    // The phase must change before save, which adds the bet back while reels move. From 10
    // credits, a bet of 3 and a win of 5 leave 12; saving first would store 15.
    enter(record_.win == 0 ? Phase::Idle : Phase::CountingIn);
    save(true);
}

bool Spin::finish() {
    if (phase_ != Phase::CountingIn) return false;
    enter(Phase::Idle);
    return true;
}

void Spin::addCredits(int amount) {
    // With 10 credits and a bet of 3 in play, a reward of 20 makes 27 here and stores 30.
    record_.credit = saturatingAdd(record_.credit, amount);
    save(false);
}

void Spin::save(bool spinEnded) {
    saved_.set(SavedInt::Credit, saturatingAdd(record_.credit, reelsMoving() ? record_.bet : 0));
    if (!spinEnded) return;
    saved_.set(SavedInt::Bet, record_.bet);
    saved_.set(SavedInt::WinAll, saturatingAdd(saved_.get(SavedInt::WinAll), record_.win));
    saved_.set(SavedInt::SpinCount, saturatingAdd(saved_.get(SavedInt::SpinCount), 1));
    saved_.setStops(stops());
}

}  // namespace plum
