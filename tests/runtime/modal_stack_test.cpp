// The stage's one stack of closable screens: the topmost is the one drawn last, whichever
// layer made it.
#include "runtime/modal_stack.h"

#include <gtest/gtest.h>

#include "runtime/ui.h"
#include "support/test_stage.h"

namespace plum {
namespace {

// A screen under `layer` with a close button that destroys it.
Node& addScreen(Node& layer, const std::string& name, int& closed) {
    Node& screen = layer.addChild(name);
    Node& close = screen.addChild(name + "Close");
    close.add<Image>();
    close.add<Button>().addListener([&screen, &closed] {
        ++closed;
        screen.destroy();
    });
    // The close button, not the screen, is what joins the stack; tests reach the screen through
    // parent().
    return close;
}

// The layers are siblings in drawing order, so Adverts lies over GamesService, and that over
// GameView, whatever is added to them later. The stage must stay the first member, because the
// references below are initialised from it.
struct Layers : ::testing::Test {
    test::TestStage t;
    Node& game = t.stage->root().addChild("GameView");
    Node& service = t.stage->root().addChild("GamesService");
    Node& adverts = t.stage->root().addChild("Adverts");
    ModalStack& modals = t.stage->modals();
    int closed = 0;
};

TEST_F(Layers, TheTopmostIsTheLastDrawnWhateverTheOrderOfJoining) {
    Node& advert = addScreen(adverts, "Advert", closed);
    Node& popup = addScreen(game, "Popup", closed);
    Node& board = addScreen(service, "Board", closed);
    // Joined as advert, popup, board but drawn as popup, board, advert, so neither joining order
    // nor its reverse gives the expected answers.
    for (Node* close : {&advert, &popup, &board}) modals.add(*close);
    EXPECT_EQ(modals.topmost(), &advert);
    ASSERT_TRUE(modals.closeTopmost());
    EXPECT_EQ(modals.topmost(), &board) << "a destroyed screen drops out at once";
    board.parent()->active = false;
    EXPECT_EQ(modals.topmost(), &popup) << "a hidden one does not count";
    ASSERT_TRUE(modals.closeTopmost());
    // Only the hidden board is left, so nothing closes and the count stays at 2.
    EXPECT_FALSE(modals.closeTopmost());
    EXPECT_EQ(closed, 2);
}

TEST_F(Layers, AScreenOpeningHidesOnlyTheClosesDrawnUnderIt) {
    Node& popup = addScreen(game, "Popup", closed);
    Node& advert = addScreen(adverts, "Advert", closed);
    modals.add(popup);
    modals.add(advert);
    // Added after the popup in the same layer, the banner is drawn over it but still under the
    // adverts.
    Node& banner = game.addChild("Banner");
    std::vector<NodeHandle> hidden = modals.hideOpenUnder(banner);
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_FALSE(popup.active);
    EXPECT_TRUE(advert.active);
    ModalStack::showAgain(hidden);
    EXPECT_TRUE(popup.active);
    EXPECT_TRUE(hidden.empty());
}

TEST_F(Layers, EnterFindsTheDefaultOfTheTopmostOnly) {
    Node& cancel = addScreen(game, "Dialog", closed);
    Node& ok = cancel.parent()->addChild("OK");
    modals.add(cancel, &ok);
    EXPECT_EQ(modals.topmostDefault(), &ok);
    Node& advert = addScreen(adverts, "Advert", closed);
    modals.add(advert);
    // Null, with no fallback to the dialog's OK, keeps Enter from pressing a button that lies
    // under another screen.
    EXPECT_EQ(modals.topmostDefault(), nullptr) << "a screen over the dialog has no default";
}

}  // namespace
}  // namespace plum
