// Every screen at three screen shapes, with its texts laid out by the real fonts exactly as
// the window draws them: no text runs outside its label's box or its button, no text runs
// into a button it is not on, and no two texts of one screen overlap.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/games/games_screens.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/rich_text.h"
#include "platform/sdl/text_layout.h"
#include "platform/sdl/view_transform.h"
#include "runtime/assets.h"
#include "support/case_name.h"
#include "support/game_fixture.h"

namespace plum::sdl {
namespace {

// A text as drawn: the glyph boxes of its lines, in output pixels.
struct DrawnText {
    const Node* node;
    std::string text;
    PixelRect rect;  // around every line's glyph box
    bool fits;       // the layout's own verdict: within the label's box
    int lines;
    float unitsHigh;  // the smallest piece's font size, in design units as drawn
};

// The default window: the default 1080x1920 phone fitted to a 1920x1080 desktop (less a
// panel), 532x945, in which the screens a player reads must have text of 16 pixels or more.
constexpr float kDefaultWindowHeight = 945;
constexpr float kDefaultScreenHeight = 1920;
constexpr float kDefaultScreenWidth = 1080;
constexpr float kSmallestReadPixels = 16;

// How near, in design units, a text may come to a button it is not on: a caption that ends
// a few pixels above the next button reads as that button's.
constexpr float kClearance = 5;

PixelRect grown(const PixelRect& r, int by) {
    return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

bool overlaps(const PixelRect& a, const PixelRect& b) {
    return !a.intersect(b).empty();
}

bool within(const PixelRect& inner, const PixelRect& outer, int slack) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
}

const Node* buttonOf(const Node* n) {
    for (; n; n = n->parent())
        if (n->get<Button>()) return n;
    return nullptr;
}

bool isAncestor(const Node* a, const Node* n) {
    for (; n; n = n->parent())
        if (n == a) return true;
    return false;
}

struct Shape {
    const char* what;
    Screen screen;
};
void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.what;
}

class LabelsFit : public ::testing::TestWithParam<Shape> {
protected:
    test::GameFixture f{1, GetParam().screen};
    Game& g = f.game();
    Log log;
    Fonts fonts{f.stage().assets(), log};

    ViewTransform transform() {
        const Screen& s = f.stage().screen();
        return ViewTransform(designFrameSize(f.stage().cameraHalfHeight(), s.width, s.height),
                             s.width, s.height);
    }

    void collect(const Node& n, const ViewTransform& t, std::vector<DrawnText>& out) {
        if (!n.active || !n.alive()) return;
        if (const auto* label = n.get<Label>(); label && label->enabled && !label->text.empty()) {
            const PixelRect box = t.toPixels(n.worldRect());
            const float pixelScale = t.pixelsPerUnit() * std::fabs(n.worldScale().y);
            const TextStyle style{static_cast<float>(label->fontSize), label->bestFit,
                                  label->bestFitMin, label->bestFitMax, label->anchor,
                                  label->lineSpacing};
            const auto runs =
                parseRichText(label->text, style.fontSize, label->color, label->richText);
            Fonts::Measure measure(fonts, label->font);
            const TextLayout layout = layoutText(runs, style, static_cast<float>(box.w),
                                                 static_cast<float>(box.h), pixelScale, measure);
            int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
            std::set<int> lineTops;
            float smallest = 1e9f;
            for (const PlacedText& p : layout.pieces) {
                smallest = std::min(smallest, static_cast<float>(p.pixelSize) / pixelScale);
                lineTops.insert(p.y + measure.metrics(p.pixelSize).ascent);  // the baseline
                const int w = measure.width(p.text, p.pixelSize);
                const int h = measure.metrics(p.pixelSize).height;
                left = std::min(left, box.x + p.x);
                top = std::min(top, box.y + p.y);
                right = std::max(right, box.x + p.x + w);
                bottom = std::max(bottom, box.y + p.y + h);
            }
            if (!layout.pieces.empty())
                out.push_back({&n, label->text, {left, top, right - left, bottom - top},
                               layout.fits, static_cast<int>(lineTops.size()), smallest});
        }
        for (const auto& child : n.children()) collect(*child, t, out);
    }

    void buttons(const Node& n, const ViewTransform& t, std::vector<const Node*>& out) {
        if (!n.active || !n.alive()) return;
        if (n.get<Button>()) out.push_back(&n);
        for (const auto& child : n.children()) buttons(*child, t, out);
    }

    // Checks one screen: everything under `screen` that is shown. Returns its texts.
    std::vector<DrawnText> check(const char* what, const Node& screen) {
        SCOPED_TRACE(what);
        const ViewTransform t = transform();
        const int px = std::max(1, static_cast<int>(std::lround(t.pixelsPerUnit())));
        const int clearance = static_cast<int>(std::lround(kClearance * t.pixelsPerUnit()));
        std::vector<DrawnText> texts;
        collect(screen, t, texts);
        std::vector<const Node*> allButtons;
        buttons(screen, t, allButtons);
        EXPECT_FALSE(texts.empty());
        // The popups' "Loading..." lies under their panel and is seen only without it.
        std::erase_if(texts, [](const DrawnText& d) { return d.text == "Loading..."; });
        // Every button can be reached: it lies on the screen, within one pixel.
        const PixelRect frame = t.viewport();
        for (const Node* button : allButtons)
            EXPECT_TRUE(within(t.toPixels(button->worldRect()), frame, px))
                << button->path() << " runs off the screen";
        for (const DrawnText& d : texts) {
            EXPECT_TRUE(d.fits) << '"' << d.text << "\" runs outside its box";
            if (const Node* button = buttonOf(d.node)) {
                EXPECT_TRUE(within(d.rect, t.toPixels(button->worldRect()), px))
                    << '"' << d.text << "\" runs outside its button";
            }
            for (const Node* button : allButtons) {
                if (isAncestor(button, d.node)) continue;
                EXPECT_FALSE(overlaps(grown(d.rect, clearance), t.toPixels(button->worldRect())))
                    << '"' << d.text << "\" runs into the button " << button->path()
                    << " or within " << kClearance << " units of it";
            }
        }
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                const DrawnText& a = texts[i];
                const DrawnText& b = texts[j];
                // A display's unlit digits lie under its figures by design.
                if (a.node->parent() == b.node->parent() &&
                    a.node->get<Label>()->font == Game::NUMBER_FONT &&
                    b.node->get<Label>()->font == Game::NUMBER_FONT)
                    continue;
                EXPECT_FALSE(overlaps(a.rect, b.rect))
                    << '"' << a.text << "\" and \"" << b.text << "\" overlap";
            }
        return texts;
    }

    Node& lastOf(Node* container) { return *container->children().back(); }

    // The pixels a text of `units` design units has in the default window, which shows the
    // design frame's whole height.
    float defaultWindowPixels(float units) {
        const Vec2 frame =
            designFrameSize(f.stage().cameraHalfHeight(), static_cast<int>(kDefaultScreenWidth),
                            static_cast<int>(kDefaultScreenHeight));
        return units * kDefaultWindowHeight / frame.y;
    }
    // Every text of a screen a player reads at length is 16 pixels or more there.
    void checkReadable(const char* what, const std::vector<DrawnText>& texts) {
        for (const DrawnText& d : texts)
            EXPECT_GE(defaultWindowPixels(d.unitsHigh), kSmallestReadPixels)
                << what << ": \"" << d.text << "\" is " << defaultWindowPixels(d.unitsHigh)
                << " px in the default window";
    }
};

INSTANTIATE_TEST_SUITE_P(Shapes, LabelsFit,
                         ::testing::Values(Shape{"phone_9_16", {540, 960, 240}},
                                           Shape{"tall_phone", {1080, 2340, 420}},
                                           Shape{"tablet_3_4", {1536, 2048, 320}}),
                         test::caseName<Shape>);

TEST_P(LabelsFit, OnEveryScreen) {
    check("main screen", *g.gameView());
    f.run(1.5);  // the video reward, due at start, shows its claim label
    ASSERT_TRUE(g.isVideoReady);
    g.OnFreeCredits();
    check("free credits", *g.freeView());
    g.freeView()->active = false;
    g.isFreeView = false;

    g.ShowInfoView();
    check("info", lastOf(g.infoView()));
    lastOf(g.infoView()).destroy();
    g.ShowHelpView();
    {
        // Each page as it is shown, alone.
        Node& help = lastOf(g.infoView());
        Node* panel = help.find("HelpPage1") ? help.find("HelpPage1")->parent() : nullptr;
        ASSERT_NE(panel, nullptr);
        std::vector<Node*> pages;
        for (const auto& child : panel->children())
            if (child->name().rfind("HelpPage", 0) == 0) pages.push_back(child.get());
        ASSERT_GE(pages.size(), 2u);
        for (Node* shown : pages) {
            for (Node* page : pages) page->active = page == shown;
            const std::string what = "help " + shown->name();
            checkReadable(what.c_str(), check(what.c_str(), help));
        }
    }
    lastOf(g.infoView()).destroy();
    f.run(0.05);
    g.ShowSettingsView();
    checkReadable("settings", check("settings", lastOf(g.infoView())));
    lastOf(g.infoView()).destroy();
    f.run(0.05);

    g.ShowReviewAlert(true);
    // Its body is one line of text and one of stars: no word wraps alone under the rest.
    for (const DrawnText& d : check("review prompt", lastOf(g.gameView())))
        if (d.text.rfind("Please rate", 0) == 0) {
            EXPECT_EQ(d.lines, 2) << d.text;
        }
    lastOf(g.gameView()).destroy();

    for (const auto& [w, h] : {std::pair{560, 800}, std::pair{1000, 2000}, std::pair{120, 80}}) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4), 90);
        g.ShowBanner(Picture::make(w, h, std::move(rgba)));
        check(("promotion banner " + std::to_string(w) + "x" + std::to_string(h)).c_str(),
              *g.bannerView());
        lastOf(g.bannerView()).destroy();
        g.isBanner = false;
        f.run(0.05);
    }

    AdvertScreen& adverts = *f.app->services().advertScreen;
    adverts.showInterstitial([] {});
    check("interstitial", *f.stage().root().find("Adverts"));
    adverts.hideInterstitial();
    adverts.showVideo(5, [] {}, [] {});
    f.run(0.05);
    check("rewarded video", *f.stage().root().find("Adverts"));
    adverts.hideVideo();

    // The desktop games service's screens, with the widest score and an unlocked achievement.
    GamesService& service = f.app->services().games;
    ASSERT_EQ(f.app->services().games.set({{"signed_in", true}}), std::nullopt);
    service.postScore(987654321, "lb_total", {});  // the widest total a player can reach
    service.reportProgress("ach_7", 100, {});
    g.OnLeaderBoard();
    f.run(0.1);
    Node& games = *f.stage().root().find("GamesService");
    ASSERT_FALSE(games.children().empty());
    check("leaderboard", lastOf(&games));
    lastOf(&games).destroy();
    g.OnAchievement();
    f.run(0.1);
    ASSERT_FALSE(games.children().empty());
    check("achievements", lastOf(&games));
    lastOf(&games).destroy();
    // The sign-in screen shows only in a window; it is built the same way here.
    check("games sign-in", addSignInScreen(games, {g.W_WIDTH, g.W_HEIGHT}, [](bool) {}));
}

}  // namespace
}  // namespace plum::sdl
