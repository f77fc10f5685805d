// The reel covers stand side by side in design units; drawn at any window size, what lies
// under them must not show through a column between two of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/offscreen.h"
#include "platform/sdl/view_transform.h"
#include "sdl_fixture.h"
#include "support/case_name.h"
#include "support/game_fixture.h"

namespace plum::sdl {
namespace {

struct SeamCase {
    const char* what;
    Screen screen;
};
void PrintTo(const SeamCase& c, std::ostream* os) {
    *os << c.what;
}

class ReelSeam : public ::testing::TestWithParam<SeamCase> {};

TEST_P(ReelSeam, NoColumnBetweenTwoCoversShowsWhatLiesUnder) {
    ::plum::test::GameFixture f(1, GetParam().screen);
    Offscreen offscreen(f.stage(), f.app->assets(), f.app->log());
    SDL_Surface& s = offscreen.surface();
    std::vector<Node*> covers;
    for (int k = 0; k < 3; ++k) {
        covers.push_back(f.game().gameView()->find("ReelCover_0_" + std::to_string(k)));
        ASSERT_NE(covers.back(), nullptr);
    }
    offscreen.draw();
    auto pixels = [&s] {
        std::vector<Uint32> copy(static_cast<std::size_t>(s.w) * s.h);
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                const SDL_Color c = test::pixelAt(s, x, y);
                copy[static_cast<std::size_t>(y) * s.w + x] =
                    (Uint32(c.r) << 16) | (Uint32(c.g) << 8) | c.b;
            }
        return copy;
    };
    const auto withCovers = pixels();
    for (Node* cover : covers) cover->active = false;
    offscreen.draw();
    const auto under = pixels();

    const Screen& screen = f.stage().screen();
    const ViewTransform t(designFrameSize(f.stage().cameraHalfHeight(), screen.width, screen.height),
                          screen.width, screen.height);
    for (int k = 0; k + 1 < 3; ++k) {
        const Rect left = covers[k]->worldRect();
        const Rect right = covers[k + 1]->worldRect();
        ASSERT_FLOAT_EQ(left.right, right.left);  // they meet in design units
        const int edge = static_cast<int>(t.toPixels(Vec2{left.right, 0}).x);
        // The middle half of the covers' height, clear of their rounded corners.
        const PixelRect span = t.toPixels(left);
        for (int x = edge - 2; x <= edge + 2; ++x) {
            int shownThrough = 0, rows = 0;
            for (int y = span.y + span.h / 4; y < span.y + span.h * 3 / 4; ++y, ++rows) {
                const std::size_t i = static_cast<std::size_t>(y) * s.w + x;
                shownThrough += withCovers[i] == under[i];
            }
            EXPECT_LT(shownThrough, rows)
                << "column " << x << " between covers " << k << " and " << k + 1;
        }
    }
}

// 547 x 972 is the window a 1080 x 1920 phone opens at on a 1920 x 1080 desktop.
INSTANTIATE_TEST_SUITE_P(
    Windows, ReelSeam,
    ::testing::Values(SeamCase{"default_window_547x972", {547, 972, 160}},
                      SeamCase{"402x715", {402, 715, 120}}, SeamCase{"533x948", {533, 948, 160}},
                      SeamCase{"phone_1080x1920", {1080, 1920, 480}},
                      SeamCase{"tablet_1536x2048", {1536, 2048, 320}}),
    ::plum::test::caseName<SeamCase>);

}  // namespace
}  // namespace plum::sdl
