#include "platform/sdl/nine_slice.h"

#include <gtest/gtest.h>

namespace plum::sdl {
namespace {

// Borders left 12, bottom 8, right 12, top 4 of a 64 x 64 sprite.
const SliceBorder kBorder{12, 8, 12, 4};

TEST(NineSlice, CornersKeepTheirSizeEdgesAndCentreStretch) {
    const auto parts = nineSlice(64, 64, kBorder, 1, {100, 200, 170, 280}, 1);
    ASSERT_EQ(parts.size(), 9u);
    // Top row first: the top-left corner, 12 x 4, one to one.
    EXPECT_EQ(parts[0], (SlicePart{{0, 0, 12, 4}, {100, 200, 12, 4}}));
    // The top edge stretches across.
    EXPECT_EQ(parts[1], (SlicePart{{12, 0, 40, 4}, {112, 200, 146, 4}}));
    // The centre stretches both ways.
    EXPECT_EQ(parts[4], (SlicePart{{12, 4, 40, 52}, {112, 204, 146, 268}}));
    // The bottom-right corner, 12 x 8.
    EXPECT_EQ(parts[8], (SlicePart{{52, 56, 12, 8}, {258, 472, 12, 8}}));
    // Together they cover the destination exactly.
    int area = 0;
    for (const auto& p : parts) area += p.dst.w * p.dst.h;
    EXPECT_EQ(area, 170 * 280);
}

TEST(NineSlice, TwiceRasterAndScaledOutputKeepBordersInDesignUnits) {
    // The 2x raster is 128 x 128 with borders twice as wide; at 1.5 output pixels per
    // unit the corners are 18 x 6 on screen.
    const auto parts = nineSlice(128, 128, kBorder, 2, {0, 0, 300, 300}, 1.5f);
    ASSERT_EQ(parts.size(), 9u);
    EXPECT_EQ(parts[0], (SlicePart{{0, 0, 24, 8}, {0, 0, 18, 6}}));
    EXPECT_EQ(parts[8], (SlicePart{{104, 112, 24, 16}, {282, 288, 18, 12}}));
}

TEST(NineSlice, BordersShrinkInProportionWhenTheOutputIsSmaller) {
    // 24 pixels of left and right border in 12 pixels: each gets 6, nothing between.
    const auto parts = nineSlice(64, 64, kBorder, 1, {0, 0, 12, 100}, 1);
    ASSERT_EQ(parts.size(), 6u);  // the middle column is empty
    EXPECT_EQ(parts[0].dst, (PixelRect{0, 0, 6, 4}));
    EXPECT_EQ(parts[1].dst, (PixelRect{6, 0, 6, 4}));
    EXPECT_EQ(parts[1].src, (PixelRect{52, 0, 12, 4}));
}

TEST(NineSlice, NoBordersIsOnePlainStretch) {
    const auto parts = nineSlice(64, 32, SliceBorder{}, 1, {5, 5, 640, 20}, 1);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0], (SlicePart{{0, 0, 64, 32}, {5, 5, 640, 20}}));
}

}  // namespace
}  // namespace plum::sdl
