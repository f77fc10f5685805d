#include "ui/help_screen.h"

#include <algorithm>
#include <array>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "game/rules/exact_analysis.h"
#include "game/rules/machine.h"
#include "runtime/assets.h"
#include "runtime/modal_stack.h"
#include "runtime/stage.h"
#include "ui/key_help.h"
#include "ui/popup_labels.h"
#include "ui/view_kit.h"

namespace plum {

namespace {

namespace rules = plum::rules;

constexpr float kPanelWidth = 600;
constexpr float kPanelTallest = 1000;
constexpr float kFrameMargin = 20;  // kept free above and below the panel
// The close a little further in than on the other popups: this panel is nearly as wide as
// the phone's frame and as tall as it allows, and at 7 units in the close ran a unit off it.
constexpr Vec2 kCloseInset{9, 9};
constexpr float kContentWidth = 540;
constexpr float kSymbolScale = 0.34f;  // the reels' cells, small
constexpr float kSymbolStep = 56;
constexpr float kFirstSymbolX = -240;
constexpr float kWhereX = -30;
constexpr std::array<float, rules::MAXBET> kPayX{110, 175, 240};
constexpr float kPayWidth = 64;
constexpr std::array<float, 2> kFigureX{120, 228};  // normal, in a streak
constexpr float kRowHeight = 34;
constexpr const char* kNotice =
    "Credits are for fun only: they have no cash value and cannot be bought or cashed out.";

std::string percent(const par::Fraction& f) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(2) << static_cast<double>(f.toLongDouble() * 100)
         << " %";
    return text.str();
}

// What the reels must show, beside the symbols.
const char* whereText(const rules::Combination& c) {
    if (c.anyBar) return "any bars";
    if (c.anywhere) return "anywhere";
    return "on the line";
}

Label& addText(Node& panel, const std::string& text, int size, Vec2 box, Vec2 pos,
               const std::string& name = {}) {
    Label& label = addGreyText(panel, text, size, box, pos);
    if (!name.empty()) label.node().setName(name);
    return label;
}

Label& addLeftText(Node& panel, const std::string& text, int size, Vec2 box, Vec2 pos,
                   const std::string& name = {}) {
    Label& label = addText(panel, text, size, box, pos, name);
    label.anchor = TextAnchor::MiddleLeft;
    return label;
}

// One row of the pay table at height y: the symbols, where they count, the pays per bet.
void addPayRow(Node& panel, const Vec2 cell, const rules::Combination& c, float y) {
    for (int r = 0; r < rules::REEL_COUNT; ++r) {
        const Vec2 pos{kFirstSymbolX + kSymbolStep * static_cast<float>(r), y};
        if (c.symbols[r] == rules::ANY_SYMBOL) {
            addText(panel, "any", 18, {kSymbolStep - 4, kRowHeight}, pos);
            continue;
        }
        addImage(panel, "Images/item_" + std::to_string(c.symbols[r]), Image::Kind::Simple,
                 cell * kSymbolScale, pos);
    }
    addText(panel, whereText(c), 18, {104, kRowHeight}, {kWhereX, y});
    const rules::Window window = rules::exampleWindow(c);
    for (int bet = 1; bet <= rules::MAXBET; ++bet) {
        const int pay = rules::evaluateLine(window, bet).pay;
        addText(panel, std::to_string(pay), 22, {kPayWidth, kRowHeight}, {kPayX[bet - 1], y},
                "Pay_" + std::to_string(c.winType) + "_" + std::to_string(bet));
    }
}

}  // namespace

void openHelpScreen(Node& parent, const ScreenContext& screen, bool touchPlay) {
    const float height =
        std::min(kPanelTallest, screen.frame.y - screen.bannerHeight - 2 * kFrameMargin);
    const PopupLayout layout{screen.frame,
                             screen.bannerHeight,
                             "Images/popup_empty",
                             {kPanelWidth, height},
                             kCloseInset};
    const Popup popup = addPopup(
        parent, layout,
        [click = screen.click](const PopupParts& parts) {
            if (!parts.backdrop) return;  // a second press in the same frame
            if (click) click();
            parts.backdrop->destroy();
        },
        screen.modals);
    popup.backdrop.setName("HelpView");
    Node& panel = popup.panel;

    // From the top down; y is the centre of the next line.
    float y = height / 2 - 42;
    addText(panel, "PAY TABLE", 34, {360, 50}, {0, y});
    y -= 36;
    for (int bet = 1; bet <= rules::MAXBET; ++bet)
        addText(panel, "BET " + std::to_string(bet), 18, {kPayWidth, 30}, {kPayX[bet - 1], y});
    y -= 30;
    const Vec2 cell = parent.stage()->assets().nativeSize("Images/item_1");
    for (const rules::Combination& c : rules::kPayTable) {
        addPayRow(panel, cell, c, y);
        y -= kRowHeight;
    }

    const std::string factor = std::to_string(rules::MULTIPLE);
    const std::vector<std::string> ruleLines{
        "Wins count on the payline, the middle row of the three reels.",
        "A cherry on the line stands for any symbol: pay x" + factor + " per cherry.",
        "Cherries also pay anywhere on the reels: on one, two or all three.",
    };
    y -= 4;
    for (const std::string& line : ruleLines) {
        addText(panel, line, 18, {kContentWidth, 24}, {0, y});
        y -= 24;
    }

    y -= 8;
    addText(panel, "HOW TO PLAY", 26, {360, 34}, {0, y});
    y -= 30;
    const std::vector<std::string> howTo{
        "1. Set your bet, 1 to 3 credits, with BET ONE.",
        "2. Press SPIN, or MAX BET to bet 3 and spin at once.",
        "3. The reels stop one by one; wins go to your credits.",
        "4. Short of credits? Collect FREE CREDITS every few hours.",
    };
    for (const std::string& line : howTo) {
        addLeftText(panel, line, 19, {kContentWidth, 24}, {0, y});
        y -= 24;
    }

    // The exact figures of the rules, at the normal full-strip chance and in a streak.
    const par::MachineAnalysis analysis = par::analyseMachine();
    auto figures = [&](int chance, int bet) -> const par::PayFigures& {
        for (const par::PayFigures& f : analysis.rows)
            if (f.fullStripChance == chance && f.bet == bet) return f;
        return analysis.rows.front();
    };
    y -= 8;
    addText(panel, "normal", 18, {110, 24}, {kFigureX[0], y});
    addText(panel, "in a streak", 18, {110, 24}, {kFigureX[1], y});
    y -= 24;
    struct FigureRow {
        const char* caption;
        const char* name;
        int bet;
        bool rtp;
    };
    const std::array<FigureRow, 3> figureRows{
        {{"Return to player at bet 1 and 2", "Rtp", 1, true},
         {"Return to player at bet 3", "Rtp", 3, true},
         {"Hit frequency (spins that win)", "Hit", 1, false}}};
    for (const FigureRow& row : figureRows) {
        addLeftText(panel, row.caption, 18, {310, 24}, {-115, y});
        for (const int chance : {rules::NORMAL_CHANCE, rules::LUCKY_CHANCE}) {
            const par::PayFigures& f = figures(chance, row.bet);
            addText(panel, percent(row.rtp ? f.rtp : f.hitFrequency), 18, {110, 24},
                    {kFigureX[chance == rules::NORMAL_CHANCE ? 0 : 1], y},
                    std::string(row.name) + "_" + std::to_string(chance) + "_" +
                        std::to_string(row.bet));
        }
        y -= 24;
    }

    y -= 8;
    addText(panel, touchPlay ? "TAP" : "KEYS", 26, {360, 34}, {0, y});
    y -= 28;
    const auto& keys = touchPlay ? touchHelp() : keyHelp();
    const std::size_t perColumn = (keys.size() + 1) / 2;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const float x = i < perColumn ? -135.0f : 135.0f;
        const float rowY = y - 21 * static_cast<float>(i % perColumn);
        addLeftText(panel, std::string(keys[i].keys) + ": " + keys[i].action, 16,
                    {kContentWidth / 2 - 6, 21}, {x, rowY});
    }
    y -= 21 * static_cast<float>(perColumn - 1) + 44;
    addText(panel, kNotice, 18, {kContentWidth, 48}, {0, y}, "Notice");
}

}  // namespace plum
