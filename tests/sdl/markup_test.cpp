/*
 * Checks how parseRichText cuts a string with size and colour tags into runs of text, each with
 * one size and one colour. The table cases all start from size 30 and kBase, so a run with other
 * values shows what an open tag changed, and tags that stay in the text show what the parser
 * refuses. A last test turns the markup off.
 */
#include <gtest/gtest.h>

#include "platform/sdl/rich_text.h"
#include "support/case_name.h"

namespace plum::sdl {
namespace {

const Color kBase = Color::rgb255(10, 20, 30);
const Color kOrange = Color::rgb255(0xff, 0x99, 0x00);

struct Case {
    const char* what;
    const char* text;
    std::vector<TextRun> runs;
};

class Markup : public ::testing::TestWithParam<Case> {};

TEST_P(Markup, SplitsIntoRunsOfOneSizeAndColour) {
    const Case& c = GetParam();
    // Compares the whole list of runs, so an extra empty run, or one style split over two
    // neighbouring runs, fails as well.
    EXPECT_EQ(parseRichText(c.text, 30, kBase), c.runs) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Markup,
    ::testing::Values(
        Case{"plain", "Spin!", {{"Spin!", 30, kBase}}},
        Case{"review prompt",
             "Rate us!\n<size=50><color=#ff9900>\u2605\u2605</color></size>",
             {{"Rate us!\n", 30, kBase}, {"\u2605\u2605", 50, kOrange}}},
        Case{"nested, closed in order",
             "a<color=#ff9900>b<size=12>c</size>d</color>e",
             {{"a", 30, kBase},
              {"b", 30, kOrange},
              {"c", 12, kOrange},
              {"d", 30, kOrange},
              {"e", 30, kBase}}},
        Case{"alpha in the colour",
             "<color=#ff990080>x</color>",
             {{"x", 30, Color::rgb255(0xff, 0x99, 0x00, 128.0f / 255)}}},
        Case{"open to the end", "<size=40>big", {{"big", 40, kBase}}},
        Case{"empty tags vanish", "<size=40></size>x", {{"x", 30, kBase}}},
        Case{"closing what is not open is text", "a</size>b", {{"a</size>b", 30, kBase}}},
        Case{"malformed tags are text",
             "<color=red>x</color><size=-3>y<b>",
             {{"<color=red>x</color><size=-3>y<b>", 30, kBase}}},
        Case{
            "a stray < before a tag", "1 < 2<size=20>z", {{"1 < 2", 30, kBase}, {"z", 20, kBase}}}),
    ::plum::test::caseName<Case>);

// With false as the last argument the size tag has no effect: the text stays at 30, not 50.
TEST(Markup, OffShowsTheTagsAsText) {
    EXPECT_EQ(parseRichText("<size=50>x</size>", 30, kBase, false),
              (std::vector<TextRun>{{"<size=50>x</size>", 30, kBase}}));
}

}  // namespace
}  // namespace plum::sdl
