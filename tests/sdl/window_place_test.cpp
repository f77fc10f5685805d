// The kept window place: our own file reads back as written; anything else is refused with
// a reason, so the window opens as on a first run.
#include "platform/sdl/window_place.h"

#include <gtest/gtest.h>

namespace plum::sdl {

void PrintTo(const WindowPlace& p, std::ostream* out) {
    *out << p.width << "x" << p.height << " at " << p.x << "," << p.y
         << (p.fullscreen ? " fullscreen" : "");
}

namespace {

TEST(WindowPlaceFile, ReadsBackWhatItWrites) {
    for (const WindowPlace& p :
         {WindowPlace{100, 80, 540, 960, false}, WindowPlace{-1200, 0, 320, 480, true}}) {
        std::string why;
        EXPECT_EQ(parseWindowPlace(formatWindowPlace(p), why), p) << why;
    }
}

TEST(WindowPlaceFile, RefusesForeignOrDamagedFilesWithAReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    for (const Case& c : {
             Case{"", "not a JSON object"},
             Case{"[1, 2]", "not a JSON object"},
             Case{"{\"x\": 1, \"y\": 2, \"width\": 540", "not a JSON object"},
             Case{R"({"theme": "dark"})", "no whole number \"x\""},
             Case{R"({"x": 1, "y": 2, "width": "540", "height": 960})", "\"width\""},
             Case{R"({"x": 1.5, "y": 2, "width": 540, "height": 960})", "\"x\""},
             Case{R"({"x": 1, "y": 2, "width": 150, "height": 150})", "smallest"},
             Case{R"({"x": 1, "y": 2, "width": 99999999, "height": 960})", "out of range"},
             // Past the signed 64-bit range: a narrowing read would take it as -1.
             Case{R"({"x": 18446744073709551615, "y": 2, "width": 540, "height": 960})",
                  "out of range"},
             Case{R"({"x": 1, "y": 2, "width": 540, "height": 960, "fullscreen": 1})",
                  "fullscreen"},
         }) {
        std::string why;
        EXPECT_EQ(parseWindowPlace(c.text, why), std::nullopt) << c.text;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.text << ": " << why;
    }
}

// A kept place is fitted to the display it mostly lies on, frame included; a place on no
// display is centred on the first.
TEST(WindowPlaceFit, KeepsTheWindowAndItsFrameOnTheDesktop) {
    const std::vector<DesktopArea> one{{0, 0, 1280, 1024}};
    // Side by side, the second lower and smaller, with a panel above the first.
    const std::vector<DesktopArea> two{{0, 30, 1920, 1050}, {1920, 200, 1280, 800}};
    const FrameExtents none{};
    const FrameExtents framed{20, 1, 4, 1};
    struct Case {
        const char* what;
        WindowPlace kept;
        const std::vector<DesktopArea>* desktop;
        FrameExtents frame;
        WindowPlace fitted;
    };
    for (const Case& c : {
             Case{"inside: as kept", {100, 40, 540, 960, false}, &one, none, {100, 40, 540, 960}},
             Case{"inside with its frame: as kept", {101, 50, 518, 922}, &one, framed,
                  {101, 50, 518, 922}},
             Case{"the largest size", {0, 0, 16384, 16384, true}, &one, none,
                  {0, 0, 1280, 1024, true}},
             Case{"the largest size, framed", {0, 0, 16384, 16384}, &one, framed,
                  {1, 20, 1278, 1000}},
             Case{"the title bar above the screen", {200, 5, 518, 922}, &one, framed,
                  {200, 20, 518, 922}},
             Case{"the bottom below the screen", {200, 120, 518, 922}, &one, framed,
                  {200, 98, 518, 922}},
             Case{"off every display: centred", {-9000, 5000, 540, 900}, &one, none,
                  {370, 62, 540, 900}},
             Case{"mostly on the second display", {2900, 150, 600, 900}, &two, none,
                  {2600, 200, 600, 800}},
             Case{"under the first display's panel", {50, 0, 600, 900}, &two, none,
                  {50, 30, 600, 900}},
             Case{"no display known: as kept", {50, 0, 600, 900}, nullptr, none,
                  {50, 0, 600, 900}},
         }) {
        static const std::vector<DesktopArea> empty;
        EXPECT_EQ(fitPlace(c.kept, c.desktop ? *c.desktop : empty, c.frame), c.fitted) << c.what;
    }
    // A display smaller than the smallest window: the smallest window, its corner on it.
    EXPECT_EQ(fitPlace({10, 10, 800, 900}, {{0, 0, 300, 400}}, none),
              (WindowPlace{0, 0, kMinWindowWidth, kMinWindowHeight}));
}

}  // namespace
}  // namespace plum::sdl
