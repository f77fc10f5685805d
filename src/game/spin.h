#pragma once
// The spin and the wallet: the one owner of the credits, the bet, the stops, the window the
// reels show, the line result and the win, and of the phase a spin is in. The record's spin
// fields (credit, bet, win, isSpinning, reel_index, reel_item, payline_win, win_type,
// machine_win, reel_status, machine_status, spin_count, lucky_timer) are read from here and
// written nowhere else, and save() is the one place the credits reach the store.
//
// A spin's path:
//   begin(random)    takes the bet, draws the stops and evaluates the window (GetWin)
//   reelRested(i)    reel i is at rest; true once all are
//   settle()         credits the win and saves the spin; a win then counts in
//   finish()         the count-up has arrived (or a reward cut it short): idle again
// Between begin and settle the store still holds the credits before the bet, so a program
// ended mid-spin loses neither the bet nor a reward collected meanwhile.
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "game/rules/machine.h"
#include "game/saved_game.h"
#include "game/saved_values.h"

namespace plum {

class Random;

// An array slot that may be empty (shown as null in the automation state).
template <class T>
using Slot = std::optional<T>;

class Spin {
public:
    static constexpr int MACHINE = 1;
    static constexpr int REEL_COUNT = rules::REEL_COUNT;
    static constexpr int MAXBET = rules::MAXBET;

    enum class Phase { Idle, ReelsMoving, CountingIn };

    explicit Spin(SavedGame& saved);

    // The start of a run: the saved credits, bet, spin count and stops.
    void restore(const SavedGame::Loaded& loaded);

    // --- What the record shows ---
    struct Record {
        int credit = 0;
        int bet = 0;
        int win = 0;
        int spinCount = 0;
        int luckyTimer = 0;
        bool isSpinning = false;  // from the bet taken until the count-up has arrived
    };
    const Record& record() const { return record_; }
    int credit() const { return record_.credit; }
    int bet() const { return record_.bet; }
    int win() const { return record_.win; }
    int spinCount() const { return record_.spinCount; }
    int luckyTimer() const { return record_.luckyTimer; }
    Phase phase() const { return phase_; }
    bool isSpinning() const { return record_.isSpinning; }
    // From the bet taken until the last reel rests (the count-up not included).
    bool reelsMoving() const { return phase_ == Phase::ReelsMoving; }
    ReelStops stops() const;
    const std::vector<std::vector<int>>& reel() const { return reel_; }  // the strips
    const std::vector<std::vector<int>>& paylines() const { return paylines_; }
    const std::vector<std::vector<int>>& reelIndex() const { return reelIndex_; }
    const std::vector<std::array<Slot<std::vector<int>>, 3>>& reelItem() const { return reelItem_; }
    const std::vector<std::vector<int>>& winType() const { return winType_; }
    const std::vector<std::vector<Slot<std::vector<int>>>>& paylineWin() const {
        return paylineWin_;
    }
    const std::vector<std::vector<int>>& reelStatus() const { return reelStatus_; }
    const std::vector<int>& machineStatus() const { return machineStatus_; }
    const std::vector<int>& machineWin() const { return machineWin_; }

    // --- The bet ---
    // Bet one: 1, 2, 3, 1 ... False (nothing changes) while a spin is on.
    bool betOne();
    // The largest bet the credits allow, at most MAXBET. False while a spin is on or when no
    // credit is left.
    bool maxBet();

    // --- One spin ---
    // Whether the credits pay the bet.
    bool canPay() const { return record_.credit > 0 && record_.credit >= record_.bet; }
    // Takes the bet and draws the stops, from idle when the credits pay; false otherwise.
    bool begin(Random& random);
    // The same with the stops given: what the draw feeds, and a test's fixed result.
    bool beginAt(const ReelStops& stops);
    // Evaluates `payline` paylines of one machine's window (each on row 1), replacing the
    // machine's win types and winning rows, adding the total pay to the win and returning it.
    int GetWin(const std::array<Slot<std::vector<int>>, 3>& reel_item_of_machine,
               std::vector<Slot<std::vector<int>>>& payline_win_of_machine,
               std::vector<int>& win_type_of_machine, int payline, int bet);
    // Reel `reel` is at rest: true once it was the last of the spin.
    bool reelRested(int reel);
    // Credits the win and saves the spin whole (it lands in the frame's single commit); a
    // win goes on counting in, a loss is over.
    void settle();
    // The count-up of the win has arrived: the spin is over. False when none was on.
    bool finish();

    // A reward's credits, saved at once.
    void addCredits(int amount);

private:
    // The one writer of the saved credits: what the player holds, with the bet of a spin
    // whose reels still move added back; with the spin's end, also its bet, stops and totals.
    void save(bool spinEnded);
    void enter(Phase phase);

    SavedGame& saved_;
    Phase phase_ = Phase::Idle;
    std::array<bool, REEL_COUNT> reelMoving_{};
    Record record_;
    std::vector<std::vector<int>> reel_;
    std::vector<std::vector<int>> paylines_;
    std::vector<std::vector<int>> reelIndex_;
    std::vector<std::array<Slot<std::vector<int>>, 3>> reelItem_;
    std::vector<std::vector<int>> winType_;
    std::vector<std::vector<Slot<std::vector<int>>>> paylineWin_;
    std::vector<std::vector<int>> reelStatus_;
    std::vector<int> machineStatus_;
    std::vector<int> machineWin_;
};

}  // namespace plum
