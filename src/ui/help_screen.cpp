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
// The smallest text: 16 pixels in the default window (the phone's frame, 1376 units high,
// shown 945 pixels high on a 1080-line desktop: 0.69 pixels a unit).
constexpr int kText = 24;
constexpr int kHeading = 32;
constexpr float kLine = 38;            // one line of kText, with room
constexpr float kSymbolScale = 0.40f;  // the reels' cells, small
constexpr float kSymbolStep = 64;
constexpr float kFirstSymbolX = -238;
constexpr float kWhereX = -5;
constexpr float kWhereWidth = 140;
constexpr std::array<float, rules::MAXBET> kPayX{103, 169, 235};
constexpr float kPayWidth = 62;
constexpr float kRowHeight = 44;
constexpr std::array<float, 2> kFigureX{62, 196};  // normal, in a streak
constexpr float kFigureWidth = 124;
constexpr Vec2 kPageButton{180, 64};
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
void addPayRow(Node& page, const Vec2 cell, const rules::Combination& c, float y) {
    for (int r = 0; r < rules::REEL_COUNT; ++r) {
        const Vec2 pos{kFirstSymbolX + kSymbolStep * static_cast<float>(r), y};
        if (c.symbols[r] == rules::ANY_SYMBOL) {
            addText(page, "any", kText, {kSymbolStep - 4, kRowHeight}, pos);
            continue;
        }
        addImage(page, "Images/item_" + std::to_string(c.symbols[r]), Image::Kind::Simple,
                 cell * kSymbolScale, pos);
    }
    addText(page, whereText(c), kText, {kWhereWidth, kRowHeight}, {kWhereX, y});
    const rules::Window window = rules::exampleWindow(c);
    for (int bet = 1; bet <= rules::MAXBET; ++bet) {
        const int pay = rules::evaluateLine(window, bet).pay;
        addText(page, std::to_string(pay), kText + 2, {kPayWidth, kRowHeight},
                {kPayX[bet - 1], y}, "Pay_" + std::to_string(c.winType) + "_" + std::to_string(bet));
    }
}

// Lines of text from the top down, each in a box of `lines` lines; returns the next y.
float addLines(Node& page, const std::vector<std::string>& texts, float y, int lines,
               bool left = false) {
    for (const std::string& text : texts) {
        const float h = kLine * static_cast<float>(lines);
        const float centre = y - h / 2 + kLine / 2;
        if (left) {
            addLeftText(page, text, kText, {kContentWidth, h}, {0, centre});
        } else {
            addText(page, text, kText, {kContentWidth, h}, {0, centre});
        }
        y -= h;
    }
    return y;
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
    const auto click = screen.click;
    const Popup popup = addPopup(
        parent, layout,
        [click](const PopupParts& parts) {
            if (!parts.backdrop) return;  // a second press in the same frame
            if (click) click();
            parts.backdrop->destroy();
        },
        screen.modals);
    popup.backdrop.setName("HelpView");
    Node& panel = popup.panel;
    const float top = height / 2 - 42;  // the centre of each page's first line

    // Three pages, one shown at a time; BACK and NEXT at the bottom go between them.
    std::vector<Node*> pages;
    for (const char* name : {"HelpPage1", "HelpPage2", "HelpPage3"}) {
        Node& page = panel.addChild(name);
        page.size = {kPanelWidth, height};
        pages.push_back(&page);
    }

    // Page 1: the pay table and how a spin pays.
    Node& pays = *pages[0];
    float y = top;
    addText(pays, "PAY TABLE", kHeading + 4, {360, 50}, {0, y});
    y -= 44;
    addText(pays, "AT BET", kText, {3 * kPayWidth, kLine}, {kPayX[1], y});
    y -= kLine;
    for (int bet = 1; bet <= rules::MAXBET; ++bet)
        addText(pays, std::to_string(bet), kText, {kPayWidth, kLine}, {kPayX[bet - 1], y});
    y -= 40;
    const Vec2 cell = parent.stage()->assets().nativeSize("Images/item_1");
    for (const rules::Combination& c : rules::kPayTable) {
        addPayRow(pays, cell, c, y);
        y -= kRowHeight;
    }
    const std::string factor = std::to_string(rules::MULTIPLE);
    y -= 6;
    y = addLines(pays, {"A spin pays one win: the first row of the table that the reels show."},
                 y, 2);
    y = addLines(pays,
                 {"On the payline (the middle row) a cherry stands in for the seven or a bar, "
                  "never a blank, and each cherry multiplies the pay by " + factor + "."},
                 y, 3);
    addLines(pays, {"Cherries anywhere in the window pay only when no row above them does."}, y,
             2);

    // Page 2: how to play and the machine's figures.
    Node& play = *pages[1];
    y = top;
    addText(play, "HOW TO PLAY", kHeading, {360, 44}, {0, y});
    y -= 40;
    y = addLines(play,
                 {"1. Set a bet of 1 to 3 credits with BET ONE.",
                  "2. Press SPIN, or MAX BET to bet 3 and spin at once.",
                  "3. The reels stop one by one; wins go to credits.",
                  "4. Short of credits? Collect FREE CREDITS every few hours."},
                 y, 2, /*left=*/true);
    const par::MachineAnalysis analysis = par::analyseMachine();
    auto figures = [&](int chance, int bet) -> const par::PayFigures& {
        for (const par::PayFigures& f : analysis.rows)
            if (f.fullStripChance == chance && f.bet == bet) return f;
        return analysis.rows.front();
    };
    y -= 10;
    addText(play, "THE MACHINE", kHeading, {360, 44}, {0, y});
    y -= 40;
    addText(play, "normal", kText, {kFigureWidth, kLine}, {kFigureX[0], y});
    addText(play, "streak", kText, {kFigureWidth, kLine}, {kFigureX[1], y});
    y -= kLine + 10;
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
        addLeftText(play, row.caption, kText, {262, 2 * kLine}, {-139, y});
        for (const int chance : {rules::NORMAL_CHANCE, rules::LUCKY_CHANCE}) {
            const par::PayFigures& f = figures(chance, row.bet);
            addText(play, percent(row.rtp ? f.rtp : f.hitFrequency), kText,
                    {kFigureWidth, kLine}, {kFigureX[chance == rules::NORMAL_CHANCE ? 0 : 1], y},
                    std::string(row.name) + "_" + std::to_string(chance) + "_" +
                        std::to_string(row.bet));
        }
        y -= 2 * kLine + 4;
    }
    y += kLine / 2;
    addLines(play,
             {"A streak is 5 to 9 spins in a row in which the cherry reaches the reels more "
              "often. Your first spin starts one, and so does running low on credits."},
             y, 4);

    // Page 3: the keys (or, played by touch, the taps) and what the credits are.
    Node& keysPage = *pages[2];
    y = top;
    addText(keysPage, touchPlay ? "TAP" : "KEYS", kHeading, {360, 44}, {0, y});
    y -= 44;
    for (const KeyHelp& k : touchPlay ? touchHelp() : keyHelp()) {
        addLeftText(keysPage, std::string(k.keys) + ": " + k.action, kText,
                    {kContentWidth, kLine + 4}, {0, y});
        y -= kLine + 4;
    }
    y -= 20;
    addText(keysPage, kNotice, kText, {kContentWidth, 2 * kLine + 4}, {0, y - kLine / 2},
            "Notice");

    // BACK and NEXT, and where the player is.
    const float buttonY = -height / 2 + 62;
    auto show = [pages](std::size_t shown) {
        for (std::size_t i = 0; i < pages.size(); ++i) pages[i]->active = i == shown;
    };
    for (std::size_t i = 0; i < pages.size(); ++i) {
        Node& page = *pages[i];
        addText(page, std::to_string(i + 1) + " / " + std::to_string(pages.size()), kText,
                {80, kLine}, {0, buttonY});
        if (i > 0) {
            Node& back = addImage(page, "Images/bt_blue", Image::Kind::Sliced, kPageButton,
                                  {-170, buttonY}, "HelpBack");
            makeButton(back, [click, show, i] {
                if (click) click();
                show(i - 1);
            });
            addButtonCaption(back, "BACK");
        }
        if (i + 1 < pages.size()) {
            Node& next = addImage(page, "Images/bt_green", Image::Kind::Sliced, kPageButton,
                                  {170, buttonY}, "HelpNext");
            makeButton(next, [click, show, i] {
                if (click) click();
                show(i + 1);
            });
            addButtonCaption(next, "NEXT");
        }
    }
    show(0);
}

}  // namespace plum
