// The help screen: the pays it shows are the rule core's, its figures the exact analysis's,
// it lists every key and the credits notice, and it closes with its button and Escape.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/key_bindings.h"
#include "game/rules/exact_analysis.h"
#include "game/rules/machine.h"
#include "support/game_fixture.h"
#include "ui/key_help.h"

namespace plum {
namespace {

struct HelpScreen : ::testing::Test {
    test::GameFixture f;
    Game& g = f.game();

    Node* help() { return g.infoView()->find("HelpView"); }
    // The text of the label named `name` on the help screen.
    std::string text(const std::string& name) {
        Node* node = help() ? findNamed(*help(), name) : nullptr;
        return node && node->get<Label>() ? node->get<Label>()->text : "<no label " + name + ">";
    }
    static Node* findNamed(Node& n, const std::string& name) {
        for (const auto& child : n.children()) {
            if (child->name() == name) return child.get();
            if (Node* found = findNamed(*child, name)) return found;
        }
        return nullptr;
    }
    static void allTexts(const Node& n, std::vector<std::string>& out) {
        for (const auto& child : n.children()) {
            if (const auto* label = child->get<Label>()) out.push_back(label->text);
            allTexts(*child, out);
        }
    }
};

TEST_F(HelpScreen, ShowsTheRuleCoresPaysAtEveryBet) {
    ASSERT_NE(f.tapSprite("Images/bt_help"), nullptr);
    ASSERT_NE(help(), nullptr);
    for (const rules::Combination& c : rules::kPayTable)
        for (int bet = 1; bet <= rules::MAXBET; ++bet)
            EXPECT_EQ(text("Pay_" + std::to_string(c.winType) + "_" + std::to_string(bet)),
                      std::to_string(rules::evaluateLine(rules::exampleWindow(c), bet).pay))
                << "win type " << c.winType << " at bet " << bet;
    // The three cherries' jackpot is not three times the bet-one pay: the table says so.
    EXPECT_EQ(text("Pay_1_3"), "5000");
    EXPECT_EQ(text("Pay_2_2"), "160");
}

TEST_F(HelpScreen, ShowsTheExactAnalysisFigures) {
    g.ShowHelpView();
    const par::MachineAnalysis analysis = par::analyseMachine();
    int checked = 0;
    for (const par::PayFigures& row : analysis.rows) {
        const std::string suffix =
            "_" + std::to_string(row.fullStripChance) + "_" + std::to_string(row.bet);
        auto shown = [&](const std::string& name) {
            const std::string t = text(name + suffix);
            EXPECT_NE(t.find(" %"), std::string::npos) << name << suffix << ": " << t;
            return std::strtod(t.c_str(), nullptr) / 100;
        };
        if (row.bet == 1 || row.bet == 3) {
            EXPECT_NEAR(shown("Rtp"), static_cast<double>(row.rtp.toLongDouble()), 0.00005)
                << suffix;
            ++checked;
        }
        if (row.bet == 1) {
            EXPECT_NEAR(shown("Hit"), static_cast<double>(row.hitFrequency.toLongDouble()), 0.00005)
                << suffix;
        }
    }
    EXPECT_EQ(checked, 4);  // bets 1 and 3, normal and in a streak
    // Bet 2 returns what bet 1 does, which is why one row shows both.
    EXPECT_EQ(analysis.rows[0].rtp, analysis.rows[1].rtp);
}

TEST_F(HelpScreen, ListsEveryKeyAndTheCreditsNotice) {
    g.ShowHelpView();
    std::vector<std::string> texts;
    allTexts(*help(), texts);
    for (const KeyHelp& k : keyHelp()) {
        const std::string line = std::string(k.keys) + ": " + k.action;
        EXPECT_NE(std::find(texts.begin(), texts.end(), line), texts.end()) << line;
    }
    EXPECT_EQ(text("Notice"),
              "Credits are for fun only: they have no cash value and cannot be bought or cashed "
              "out.");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "HOW TO PLAY"), texts.end());
}

// Played by touch, the help lists what each tap does in place of the keys.
TEST_F(HelpScreen, ListsTheTapsInPlaceOfTheKeysOnATouchScreen) {
    g.touchPlay = true;
    g.ShowHelpView();
    std::vector<std::string> texts;
    allTexts(*help(), texts);
    auto has = [&](const std::string& t) {
        return std::find(texts.begin(), texts.end(), t) != texts.end();
    };
    for (const KeyHelp& k : touchHelp())
        EXPECT_TRUE(has(std::string(k.keys) + ": " + k.action)) << k.keys;
    for (const KeyHelp& k : keyHelp())
        EXPECT_FALSE(has(std::string(k.keys) + ": " + k.action)) << k.keys;
    EXPECT_TRUE(has("TAP"));
    EXPECT_FALSE(has("KEYS"));
}

TEST_F(HelpScreen, ClosesWithItsButtonAndWithEscapeWithTheButtonSound) {
    for (bool escape : {false, true}) {
        f.tapSprite("Images/bt_help");
        ASSERT_NE(help(), nullptr);
        f.audio->clear();
        if (escape) {
            pressKey(*f.app, Key::Escape);
        } else {
            Node* close = test::GameFixture::findSprite(*help(), "Images/bt_close");
            ASSERT_NE(close, nullptr);
            f.tap(*close);
        }
        f.run(0.1);
        EXPECT_EQ(help(), nullptr) << (escape ? "Escape" : "close button");
        EXPECT_EQ(f.audio->countOneShots(g.buttonSound.path), 1);
        EXPECT_FALSE(g.isSpinning);
    }
}

}  // namespace
}  // namespace plum
