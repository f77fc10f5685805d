// Font files that cannot be used and picture files that cannot be written: a missing,
// empty or damaged font is logged once and its text set in the other font of the assets;
// a PNG written onto a disk that fills up is an error, with no part of it left.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/sdl/fonts.h"
#include "platform/sdl/offscreen.h"
#include "sdl_fixture.h"
#include "support/case_name.h"
#include "support/file_size_limit.h"
#include "support/game_fixture.h"

namespace plum::sdl {
namespace {

struct BadFont {
    const char* what;
    // The font file's bytes made from the good font's; none: no file at all.
    std::optional<std::string> (*bytes)(const std::string& good);
    const char* logged;
};

void PrintTo(const BadFont& c, std::ostream* out) { *out << c.what; }

class UnusableFont : public ::testing::TestWithParam<BadFont> {};

TEST_P(UnusableFont, IsLoggedOnceAndItsTextIsSetInTheOtherFont) {
    if (test::projectFont().empty()) GTEST_SKIP() << "the project's font is not in assets/Fonts";
    const auto good = std::filesystem::absolute(test::projectFont());
    std::ifstream in(good, std::ios::binary);
    const std::string goodBytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
    plum::test::TempFolder dir;
    const auto bad = dir.path() / "bad.ttf";
    if (const auto bytes = GetParam().bytes(goodBytes))
        std::ofstream(bad, std::ios::binary) << *bytes;
    const Assets assets = Assets::fromManifest(
        dir.path(),
        {{"sprites", nlohmann::json::object()},
         {"fonts",
          {{"Fonts/Bad", {{"file", bad.string()}}}, {"Fonts/Good", {{"file", good.string()}}}}}});
    Log log(false);
    Fonts fonts(assets, log);
    for (int size : {20, 40, 20}) {
        TTF_Font* font = fonts.font("Fonts/Bad", size);
        ASSERT_NE(font, nullptr) << size << testing::PrintToString(log.all());
        EXPECT_EQ(TTF_FontHeight(font), TTF_FontHeight(fonts.font("Fonts/Good", size)));
        SurfacePtr text(TTF_RenderUTF8_Blended(font, "FREE", SDL_Color{255, 255, 255, 255}));
        ASSERT_NE(text, nullptr);
        EXPECT_GT(text->w, 0);
    }
    Fonts::Measure measure(fonts, "Fonts/Bad");
    EXPECT_GT(measure.width("FREE", 20), 0);
    const auto lines = log.takeNew();
    ASSERT_EQ(lines.size(), 2u) << testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("Fonts/Bad"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(GetParam().logged), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "The text of Fonts/Bad is set in Fonts/Good");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableFont,
    ::testing::Values(
        BadFont{"missing", [](const std::string&) { return std::optional<std::string>(); },
                "cannot be opened"},
        BadFont{"empty", [](const std::string&) { return std::optional<std::string>(""); },
                "empty"},
        BadFont{"not_a_font",
                [](const std::string&) {
                    return std::optional<std::string>("this is no font at all, only a text");
                },
                "damaged"},
        BadFont{"cut_short",
                [](const std::string& good) { return std::optional(good.substr(0, 600)); },
                "damaged"},
        BadFont{"header_zeroed",
                [](const std::string& good) {
                    std::string bytes = good;
                    std::fill(bytes.begin(), bytes.begin() + 64, '\0');
                    return std::optional(bytes);
                },
                "damaged"}),
    plum::test::caseName<BadFont>);

TEST(UnusableFont, WithNoOtherFontIsLoggedAndGivesNoFont) {
    plum::test::TempFolder dir;
    std::ofstream(dir.path() / "bad.ttf") << "no font";
    const Assets assets = Assets::fromManifest(
        dir.path(), {{"sprites", nlohmann::json::object()},
                   {"fonts", {{"Fonts/Bad", {{"file", (dir.path() / "bad.ttf").string()}}}}}});
    Log log(false);
    Fonts fonts(assets, log);
    EXPECT_EQ(fonts.font("Fonts/Bad", 20), nullptr);
    EXPECT_EQ(fonts.font("Fonts/Bad", 20), nullptr);
    const auto lines = log.takeNew();
    ASSERT_EQ(lines.size(), 2u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[1], "No font to set the text of Fonts/Bad in");
}

// A disk that fills up midway through the picture, made here by a limit on the size of the
// files this process writes.
TEST(PngFile, AWriteCutShortIsAnErrorAndLeavesNoPartBehind) {
    plum::test::TempFolder dir;
    SurfacePtr surface = makeSurface(256, 256);
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    std::uint32_t noise = 12345;  // noise compresses badly: the PNG is far over the limit
    for (int i = 0; i < 256 * 256; ++i) pixels[i] = noise = noise * 1664525u + 1013904223u;
    const auto file = dir.path() / "shot.png";

    const auto error = plum::test::withFileSizeLimit(8192, [&] { return savePng(*surface, file); });

    ASSERT_TRUE(error);
    EXPECT_NE(error->find("cannot write " + file.string()), std::string::npos) << *error;
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(savePng(*surface, file), std::nullopt);
    EXPECT_GT(std::filesystem::file_size(file), 8192u);
}

}  // namespace
}  // namespace plum::sdl
