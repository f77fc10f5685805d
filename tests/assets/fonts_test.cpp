// The two fonts against the texts the game shows with them.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "asset_files.h"

namespace {

using plum::assets_test::assetsDir;
using plum::assets_test::loadManifest;
using plum::assets_test::readBytes;
using plum::assets_test::repoRoot;

// Code points of UTF-8 text; nothing when the text is not valid UTF-8.
std::optional<std::vector<char32_t>> decodeUtf8(const std::vector<std::uint8_t>& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const std::uint8_t lead = text[i];
        const int extra = lead < 0x80         ? 0
                          : (lead >> 5) == 6  ? 1
                          : (lead >> 4) == 14 ? 2
                          : (lead >> 3) == 30 ? 3
                                              : -1;
        if (extra < 0 || i + extra >= text.size()) return std::nullopt;
        char32_t c = extra == 0 ? lead : lead & (0x3f >> extra);
        for (int k = 1; k <= extra; ++k) {
            if ((text[i + k] & 0xc0) != 0x80) return std::nullopt;
            c = c << 6 | (text[i + k] & 0x3f);
        }
        out.push_back(c);
        i += 1 + extra;
    }
    return out;
}

std::string describe(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", unsigned(c));
    return buf;
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(FT_Init_FreeType(&library_), 0); }
    void TearDown() override {
        if (face_) FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }

    // Opens the font that the manifest serves for a resource path such as "Fonts/Rambla-Bold".
    void open(const std::string& resource) {
        const nlohmann::json manifest = loadManifest();
        ASSERT_TRUE(manifest.is_object() && manifest.contains("fonts"));
        const auto& entry = manifest["fonts"].value(resource, nlohmann::json());
        ASSERT_TRUE(entry.is_object()) << resource << " is not in the manifest";
        const auto file = assetsDir() / entry.value("file", "");
        ASSERT_EQ(FT_New_Face(library_, file.c_str(), 0, &face_), 0) << file << " is no font";
    }

    // The characters of `text` that the open font has no glyph for.
    std::string missing(const std::vector<char32_t>& text) const {
        std::string out;
        for (char32_t c : text) {
            if (c != '\n' && c != '\r' && FT_Get_Char_Index(face_, c) == 0) {
                out += describe(c) + " ";
            }
        }
        return out;
    }

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// tests/assets/shown_text_chars.txt holds every character of every text the game shows:
// printable ASCII and the few others its texts use, such as the review prompt's stars.
TEST_F(FontTest, CaptionFontHasEveryCharacterTheGameShows) {
    ASSERT_NO_FATAL_FAILURE(open("Fonts/Rambla-Bold"));
    const auto chars = decodeUtf8(readBytes(repoRoot() / "tests/assets/shown_text_chars.txt"));
    ASSERT_TRUE(chars && chars->size() > 95) << "tests/assets/shown_text_chars.txt is missing "
                                                "or not UTF-8";
    EXPECT_EQ(missing(*chars), "");
}

const std::u32string kDigits = U"0123456789";
// "," groups the thousands of every figure; "." and ":" are in the reward countdowns.
const std::u32string kSeparators = U",.:";

TEST_F(FontTest, FiguresFontHasDigitsAndSeparators) {
    ASSERT_NO_FATAL_FAILURE(open("Fonts/Digital-7MonoA"));
    const std::u32string figures = kDigits + kSeparators;
    EXPECT_EQ(missing({figures.begin(), figures.end()}), "");
}

// The displays lay the value over ghost digits ("888,888,888"), both aligned right, with a
// comma after every third digit from the right; the figures line up only if every digit
// advances by one width, and the comma (and the period, its kin) by another.
TEST_F(FontTest, FiguresFontGivesDigitsOneWidthAndSeparatorsAnother) {
    ASSERT_NO_FATAL_FAILURE(open("Fonts/Digital-7MonoA"));
    for (const std::u32string& same : {kDigits, std::u32string(U",.")}) {
        ASSERT_EQ(FT_Load_Char(face_, same[0], FT_LOAD_NO_SCALE), 0) << describe(same[0]);
        const FT_Pos width = face_->glyph->advance.x;
        for (char32_t c : same) {
            ASSERT_EQ(FT_Load_Char(face_, c, FT_LOAD_NO_SCALE), 0) << describe(c);
            EXPECT_EQ(face_->glyph->advance.x, width) << describe(c);
        }
    }
}

// The main screen draws each display's ghost and value at size 45, in a label 100 units tall
// raised 5 units above the middle of a box 56 units tall, and best fit shrinks a text wider
// than its label. A ghost wider than its label would shrink while the value stays at 45, so
// the value would miss its ghost segments; digits taller than the box's glass would cover
// its bezel (5 units of the box's 56) or stick out of it.
struct Display {
    const char* ghost;
    double labelWidth;  // design units
};
const Display kDisplays[] = {{"8", 40}, {"88,888", 120}, {"888,888,888", 210}};
constexpr double kFigureSize = 45;
constexpr double kLabelRaise = 5;
constexpr double kGlassHalfHeight = 56.0 / 2 - 5;

TEST_F(FontTest, FiguresFitTheirDisplaysAtFullSize) {
    ASSERT_NO_FATAL_FAILURE(open("Fonts/Digital-7MonoA"));
    const double unit = kFigureSize / face_->units_per_EM;  // design units per font unit
    for (const Display& display : kDisplays) {
        FT_Pos advance = 0;
        for (const char* c = display.ghost; *c; ++c) {
            ASSERT_EQ(FT_Load_Char(face_, FT_ULong(*c), FT_LOAD_NO_SCALE), 0) << *c;
            advance += face_->glyph->advance.x;
        }
        EXPECT_LE(double(advance) * unit, display.labelWidth) << display.ghost;
    }
    // The label centres the font's line box, ascender to descender, on its middle.
    ASSERT_EQ(FT_Load_Char(face_, '8', FT_LOAD_NO_SCALE), 0);
    const FT_Glyph_Metrics& eight = face_->glyph->metrics;
    const double middle = double(face_->ascender + face_->descender) / 2;
    const double top = kLabelRaise + (double(eight.horiBearingY) - middle) * unit;
    const double bottom = top - double(eight.height) * unit;
    EXPECT_LE(top, kGlassHalfHeight);
    EXPECT_GE(bottom, -kGlassHalfHeight);
}

TEST(Utf8, DecodesAndRejects) {
    const std::vector<std::uint8_t> star{'a', 0xe2, 0x98, 0x85, 0xef, 0xb8, 0x8e};
    EXPECT_EQ(decodeUtf8(star), (std::vector<char32_t>{'a', 0x2605, 0xfe0e}));
    EXPECT_FALSE(decodeUtf8({0xe2, 0x98}));
    EXPECT_FALSE(decodeUtf8({0xe2, 0x41, 0x85}));
    EXPECT_FALSE(decodeUtf8({0xff}));
}

}  // namespace
