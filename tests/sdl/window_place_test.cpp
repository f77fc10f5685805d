// The kept window place: our own file reads back as written; anything else is refused with
// a reason, so the window opens as on a first run.
#include "platform/sdl/window_place.h"

#include <gtest/gtest.h>

namespace plum::sdl {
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

}  // namespace
}  // namespace plum::sdl
