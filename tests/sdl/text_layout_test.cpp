#include "platform/sdl/text_layout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/case_name.h"

namespace plum::sdl {
namespace {

// A monospace font: every character half the size wide, lines 1.25 sizes apart.
struct Monospace : TextMeasure {
    Metrics metrics(int px) override { return {px * 4 / 5, px, px * 5 / 4}; }
    int width(std::string_view text, int px) override {
        int chars = 0;
        for (unsigned char c : text) chars += (c & 0xc0) != 0x80;
        return chars * px / 2;
    }
};

std::vector<TextRun> plain(const char* text, float size = 40) {
    return {{text, size, Color{}}};
}

TextLayout lay(const std::vector<TextRun>& runs, TextStyle style, float w, float h,
               float scale = 1) {
    Monospace m;
    return layoutText(runs, style, w, h, scale, m);
}

TEST(BestFit, TakesTheLargestSizeThatFitsNeverAboveTheMaximum) {
    TextStyle style{40, true, 10, 40, TextAnchor::MiddleCenter, 1};
    // 11 characters in 210 pixels: 40 would need 220, 38 needs 209.
    EXPECT_EQ(lay(plain("888,888,888"), style, 210, 100).fontSize, 38);
    // Plenty of room: the maximum, not more.
    EXPECT_EQ(lay(plain("8"), style, 400, 400).fontSize, 40);
    // Too small even for the minimum: the minimum, and it says it does not fit.
    const TextLayout tiny = lay(plain("888,888,888"), style, 20, 100);
    EXPECT_EQ(tiny.fontSize, 10);
    EXPECT_FALSE(tiny.fits);
    // The height counts too: two lines of 40 need 50 + 40 pixels.
    EXPECT_EQ(lay(plain("ab\ncd"), style, 400, 89).fontSize, 39);
}

TEST(BestFit, SearchesInDesignUnitsButMeasuresInPixels) {
    TextStyle style{40, true, 10, 40, TextAnchor::MiddleCenter, 1};
    // At two pixels per unit, the box of 210 units is 420 pixels: the same size fits.
    const TextLayout twice = lay(plain("888,888,888"), style, 420, 200, 2);
    EXPECT_EQ(twice.fontSize, 38);
    EXPECT_EQ(twice.pieces.at(0).pixelSize, 76);
}

TEST(BestFit, ShrinksMarkupSizesInProportion) {
    TextStyle style{30, true, 10, 30, TextAnchor::UpperLeft, 1};
    const std::vector<TextRun> runs{{"abcd ", 30, Color{}}, {"xy", 60, Color{}}};
    // At 30 the line is 4 x 15 + 7.5 + 2 x 30 = 127 wide; in 100 pixels it wraps to two
    // lines of 60 and 60, 37 + 60 high; in 100 x 80 it must shrink, both runs alike.
    const TextLayout fitted = lay(runs, style, 100, 80);
    ASSERT_TRUE(fitted.fits);
    ASSERT_EQ(fitted.pieces.size(), 2u);
    EXPECT_NEAR(fitted.pieces[1].pixelSize, 2 * fitted.pieces[0].pixelSize, 1);
}

TEST(Layout, WrapsAtSpacesAndBreaksAtNewlines) {
    TextStyle style{20, false, 10, 40, TextAnchor::UpperLeft, 1};
    // 10 pixels a character; 100 pixels hold "one two" (70) but not "one two three".
    const TextLayout l = lay(plain("one two three\nfour", 20), style, 100, 200);
    ASSERT_EQ(l.pieces.size(), 3u);
    EXPECT_EQ(l.pieces[0].text, "one two");
    EXPECT_EQ(l.pieces[1].text, "three");
    EXPECT_EQ(l.pieces[2].text, "four");
    EXPECT_EQ(l.pieces[1].y, 25);
    EXPECT_EQ(l.pieces[2].y, 50);
    EXPECT_EQ(l.width, 70);
    EXPECT_EQ(l.height, 70);
}

// A word is not left alone on a paragraph's last line where the lines can share the words
// out; where they cannot, and in the other paragraphs, the greedy wrap stands.
TEST(Layout, LeavesNoWordAloneOnTheLastLineWhereItCanBeHelped) {
    TextStyle style{20, false, 10, 40, TextAnchor::UpperLeft, 1};
    auto lines = [&](const char* text, float width) {
        std::vector<std::string> out;
        for (const PlacedText& p : lay(plain(text, 20), style, width, 400).pieces)
            out.push_back(p.text);
        return out;
    };
    using Lines = std::vector<std::string>;
    // 10 pixels a character. Greedy would leave "ee" alone under "aa bb cc dd" (110 pixels),
    // and "hours!" under "Collect free 50 CREDITS every 4" (310).
    EXPECT_EQ(lines("aa bb cc dd ee", 120), (Lines{"aa bb cc", "dd ee"}));
    EXPECT_EQ(lines("Collect free 50 CREDITS every 4 hours!", 320),
              (Lines{"Collect free 50", "CREDITS every 4 hours!"}));
    // Two lines cannot end on two words here: "alpha"/"beta gamma" is wider than the box.
    EXPECT_EQ(lines("alpha beta gamma", 120), (Lines{"alpha beta", "gamma"}));
    // One word per line is what a narrow box holds; a forced break starts a new paragraph.
    EXPECT_EQ(lines("one two", 40), (Lines{"one", "two"}));
    EXPECT_EQ(lines("aa bb cc dd ee\nff", 120), (Lines{"aa bb cc", "dd ee", "ff"}));
}

TEST(Layout, LineSpacingScalesTheDistanceBetweenLines) {
    TextStyle style{20, false, 10, 40, TextAnchor::UpperLeft, 2};
    const TextLayout l = lay(plain("a\nb", 20), style, 100, 200);
    ASSERT_EQ(l.pieces.size(), 2u);
    EXPECT_EQ(l.pieces[1].y - l.pieces[0].y, 50);
}

TEST(Layout, MixedSizesShareOneBaseline) {
    TextStyle style{20, false, 10, 40, TextAnchor::UpperLeft, 1};
    const TextLayout l = lay({{"a", 20, Color{}}, {"B", 40, Color{}}}, style, 200, 200);
    ASSERT_EQ(l.pieces.size(), 2u);
    // Ascents 16 and 32: the small piece sits 16 pixels lower.
    EXPECT_EQ(l.pieces[0].y + 16, l.pieces[1].y + 32);
    EXPECT_EQ(l.pieces[1].x, 10);
}

struct Anchored {
    const char* what;
    TextAnchor anchor;
    int x, y;
};

class Alignment : public ::testing::TestWithParam<Anchored> {};

TEST_P(Alignment, PlacesTheBlockInTheRectangle) {
    TextStyle style{20, false, 10, 40, GetParam().anchor, 1};
    // "abcd" is 40 x 20 in a 100 x 60 box.
    const TextLayout l = lay(plain("abcd", 20), style, 100, 60);
    ASSERT_EQ(l.pieces.size(), 1u);
    EXPECT_EQ(l.pieces[0].x, GetParam().x);
    EXPECT_EQ(l.pieces[0].y, GetParam().y);
}

INSTANTIATE_TEST_SUITE_P(NineAnchors, Alignment,
                         ::testing::Values(Anchored{"UpperLeft", TextAnchor::UpperLeft, 0, 0},
                                           Anchored{"UpperCenter", TextAnchor::UpperCenter, 30, 0},
                                           Anchored{"UpperRight", TextAnchor::UpperRight, 60, 0},
                                           Anchored{"MiddleLeft", TextAnchor::MiddleLeft, 0, 20},
                                           Anchored{"MiddleCenter", TextAnchor::MiddleCenter, 30,
                                                    20},
                                           Anchored{"MiddleRight", TextAnchor::MiddleRight, 60, 20},
                                           Anchored{"LowerLeft", TextAnchor::LowerLeft, 0, 40},
                                           Anchored{"LowerCenter", TextAnchor::LowerCenter, 30, 40},
                                           Anchored{"LowerRight", TextAnchor::LowerRight, 60, 40}),
                         ::plum::test::caseName<Anchored>);

TEST(Layout, AlignsEveryLineOnItsOwn) {
    TextStyle style{20, false, 10, 40, TextAnchor::UpperRight, 1};
    const TextLayout l = lay(plain("ab\nabcd", 20), style, 100, 100);
    ASSERT_EQ(l.pieces.size(), 2u);
    EXPECT_EQ(l.pieces[0].x, 80);
    EXPECT_EQ(l.pieces[1].x, 60);
}

}  // namespace
}  // namespace plum::sdl
