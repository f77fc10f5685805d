// The confirm dialog, the review prompt built on it, and the platform dialogs' answer.
#include <gtest/gtest.h>

#include "game/encrypted_prefs.h"
#include "support/case_name.h"
#include "support/game_fixture.h"

namespace plum {
namespace {

using json = nlohmann::json;

// The dialogs open under gameView, newest last: each is a backdrop over the main screen.
std::vector<Node*> dialogs(Game& g) {
    std::vector<Node*> open;
    const auto& views = g.gameView()->children();
    for (std::size_t i = 1; i < views.size(); ++i)
        if (views[i]->alive()) open.push_back(views[i].get());
    return open;
}
Node& panelOf(Node* dialog) {
    return *dialog->children()[0];
}
Node& acceptOf(Node* dialog) {
    return *panelOf(dialog).children()[2];
}
Node& cancelOf(Node* dialog) {
    return *panelOf(dialog).children()[3];
}

TEST(ConfirmDialog, BuildsTitleBodyAndTwoCaptionedButtons) {
    test::GameFixture f;
    Game& g = f.game();
    g.ShowConfirm("Title", "Body", "Yes", "No", {});
    ASSERT_EQ(dialogs(g).size(), 1u);
    Node* dialog = dialogs(g)[0];
    EXPECT_EQ(dialog->size, (Vec2{g.W_WIDTH, g.W_HEIGHT}));
    EXPECT_EQ(dialog->get<Image>()->color, (Color{0, 0, 0, 0.5f}));
    Node& panel = panelOf(dialog);
    EXPECT_EQ(panel.get<Image>()->sprite, "Images/popup_empty");
    EXPECT_EQ(panel.size, (Vec2{540, 320}));
    EXPECT_EQ(panel.position, (Vec2{0, 0}));  // not raised by the banner reserve
    struct Text {
        const char* text;
        int size;
        Vec2 pos;
        Vec2 box;
    };
    // The body's box is no taller than three lines, so a long first line is drawn smaller
    // rather than wrapping its last word alone.
    const Text texts[] = {{"Title", 40, {0, 100}, {500, 200}}, {"Body", 30, {0, 10}, {500, 110}}};
    for (int i = 0; i < 2; ++i) {
        Node& n = *panel.children()[static_cast<std::size_t>(i)];
        EXPECT_EQ(n.get<Label>()->text, texts[i].text);
        EXPECT_EQ(n.get<Label>()->fontSize, texts[i].size);
        EXPECT_EQ(n.position, texts[i].pos);
        EXPECT_EQ(n.size, texts[i].box);
    }
    const std::pair<Node*, std::pair<const char*, const char*>> buttons[] = {
        {&acceptOf(dialog), {"Images/bt_green", "Yes"}},
        {&cancelOf(dialog), {"Images/bt_gray", "No"}}};
    for (const auto& [button, look] : buttons) {
        EXPECT_EQ(button->get<Image>()->sprite, look.first);
        EXPECT_EQ(button->get<Image>()->kind, Image::Kind::Sliced);
        EXPECT_EQ(button->size, (Vec2{220, 60}));
        EXPECT_EQ(button->children()[0]->get<Label>()->text, look.second);
    }
    EXPECT_EQ(acceptOf(dialog).position, (Vec2{120, -100}));
    EXPECT_EQ(cancelOf(dialog).position, (Vec2{-120, -100}));
}

// Two dialogs at once: each button closes only its own dialog and runs only its own callback,
// once even when pressed twice in a frame; neither button sounds.
TEST(ConfirmDialog, TwoOpenAtOnceEachCloseOnTheirOwn) {
    test::GameFixture f;
    Game& g = f.game();
    int first = 0, second = 0;
    g.ShowConfirm("First", "", "OK", "Cancel", [&] { ++first; });
    g.ShowConfirm("Second", "", "OK", "Cancel", [&] { ++second; });
    const std::vector<Node*> open = dialogs(g);
    ASSERT_EQ(open.size(), 2u);
    f.audio->clear();

    f.tap(acceptOf(open[1]));
    acceptOf(open[1]).get<Button>()->click();  // once more before the frame ends
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(dialogs(g), (std::vector<Node*>{open[0]}));
    EXPECT_EQ(g.stage()->modals().topmost(), &cancelOf(open[0]));  // Escape now reaches the first

    f.tap(cancelOf(open[0]));
    EXPECT_EQ(first, 0);
    EXPECT_TRUE(dialogs(g).empty());
    EXPECT_EQ(f.audio->countOneShots("Sounds/button"), 0);

    g.ShowConfirm("Bare", "", "OK", "Cancel", {});  // no callback: accept only closes
    f.tap(acceptOf(dialogs(g)[0]));
    EXPECT_TRUE(dialogs(g).empty());
}

TEST(ReviewPrompt, ShowsTheStarsAndRateNowOrLater) {
    test::GameFixture f;
    Game& g = f.game();
    g.ShowReviewAlert(false);
    EXPECT_TRUE(dialogs(g).empty());
    g.ShowReviewAlert(true);
    ASSERT_EQ(dialogs(g).size(), 1u);
    Node& panel = panelOf(dialogs(g)[0]);
    EXPECT_EQ(panel.children()[0]->get<Label>()->text, "Enjoying Plum Parade?");
    EXPECT_EQ(panel.children()[1]->get<Label>()->text,
              "Please rate us or leave us a review!!\n"
              "<size=50><color=#ff9900>\u2605\u2605\u2605\u2605\u2605</color></size>");
    EXPECT_EQ(acceptOf(dialogs(g)[0]).children()[0]->get<Label>()->text, "Rate Now");
    EXPECT_EQ(cancelOf(dialogs(g)[0]).children()[0]->get<Label>()->text, "Later");

    // "Later": no sound, nothing saved, nothing opened; the prompt may come again.
    f.audio->clear();
    f.tap(cancelOf(dialogs(g)[0]));
    EXPECT_TRUE(dialogs(g).empty());
    EXPECT_EQ(f.audio->countOneShots("Sounds/button"), 0);
    EXPECT_FALSE(g.isReview);
    EXPECT_EQ(f.app->store().GetString("isReview1.3.3", "unset"), "unset");
    EXPECT_EQ(f.app->services().system.calls().take(), json::array());
}

// Accepting saves the review before the store page is asked for, and a new launch keeps it.
TEST(ReviewPrompt, AcceptingSavesTheReviewBeforeTheStorePageOpens) {
    test::GameFixture f;
    Game& g = f.game();
    std::string savedWhenOpened;
    f.app->services().system.opener = [&](const std::string&) {
        savedWhenOpened = f.app->store().GetString("isReview1.3.3", "unset");
    };
    g.ShowReviewAlert(true);
    f.audio->clear();
    f.tap(acceptOf(dialogs(g)[0]));
    EXPECT_EQ(savedWhenOpened, "True");
    EXPECT_TRUE(g.isReview);
    EXPECT_EQ(f.audio->countOneShots("Sounds/button"), 1);  // OnReview's
    EXPECT_EQ(f.app->services().system.calls().take()[0]["url"],
              "market://details?id=com.fernbright.plumparade");
    f.run(0.1);
    EXPECT_TRUE(dialogs(g).empty());
    f.app->quit();
    f.start();
    EXPECT_TRUE(f.game().isReview);
}

struct ResultCase {
    const char* what;
    const char* result;
    bool accepts;
};

struct ConfirmResult : ::testing::TestWithParam<ResultCase> {};

INSTANTIATE_TEST_SUITE_P(Answers, ConfirmResult,
                         ::testing::Values(ResultCase{"Review", "Review", true},
                                           ResultCase{"lower_case", "review", false},
                                           ResultCase{"upper_case", "REVIEW", false},
                                           ResultCase{"trailing_space", "Review ", false},
                                           ResultCase{"empty", "", false},
                                           ResultCase{"other", "Cancel", false}),
                         test::caseName<ResultCase>);

TEST_P(ConfirmResult, OnlyReviewExactlyAcceptsTheReview) {
    const ResultCase& c = GetParam();
    test::GameFixture f;
    f.game().ResultConfirmView(c.result);
    EXPECT_EQ(f.game().isReview, c.accepts);
    EXPECT_EQ(f.app->store().GetString("isReview1.3.3", "unset"), c.accepts ? "True" : "unset");
    EXPECT_EQ(f.app->services().system.calls().take().size(), c.accepts ? 1u : 0u);
}

}  // namespace
}  // namespace plum

namespace plum {
namespace {

// A desktop opens the store's web page from the settings, not the phone store's address.
TEST(StorePage, RateNowOpensTheStorePageOfTheSettingsOnADesktop) {
    std::string settings = test::kTestSettings;
    settings.insert(settings.find('{') + 1, R"("store_page": "https://store.example/plum",)");
    test::GameFixture f(1, {1080, 1920, 480}, "2026-06-01T12:00:00Z", settings);
    f.game().OnReview();
    const auto calls = f.app->services().system.calls().take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["url"], "https://store.example/plum");
}

}  // namespace
}  // namespace plum
