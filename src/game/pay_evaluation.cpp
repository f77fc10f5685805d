#include "game/game.h"
#include "game/saturating.h"

namespace plum {

// Evaluates `payline` paylines of one machine's window (each on row 1), replacing the
// machine's win types and winning rows, adding the total pay to `win` and returning it.
int Game::GetWin(const std::array<Slot<std::vector<int>>, 3>& reel_item_of_machine,
                 std::vector<Slot<std::vector<int>>>& payline_win_of_machine,
                 std::vector<int>& win_type_of_machine, int payline, int bet_of_spin) {
    rules::Window window{};
    for (int r = 0; r < REEL_COUNT; ++r) {
        const auto& rows = reel_item_of_machine[r];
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
    win = saturatingAdd(win, total);
    return total;
}

}  // namespace plum
