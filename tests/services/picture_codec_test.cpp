/*
 * Checks how raw RGBA pixels become a picture, how an image node describes one, and how codecs
 * encode and decode it. Codec results hold either the value or a string with the reason, so the
 * tests read the alternative they expect, and std::get throws when the other is there. The tests
 * of the SDL codec are built only when PLUM_WITH_SDL_PICTURES is defined. For sizes too large to
 * really encode, a tiny picture is encoded and its header overwritten, then the codec has to
 * refuse it by the declared size.
 */
#include "platform/picture/picture_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "app/automation.h"
#include "runtime/ui.h"
#include "support/case_name.h"
#include "support/test_stage.h"
#ifdef PLUM_WITH_SDL_PICTURES
#include <SDL.h>

#include "platform/picture/picture_header.h"
#include "platform/picture/sdl_picture_codec.h"
#endif

namespace plum {
namespace {

#ifdef PLUM_WITH_SDL_PICTURES
// The baseline frame header of the JPEG the codec writes.
constexpr std::array<std::uint8_t, 2> kFrameMarker{0xFF, 0xC0};
#endif

// A 3 x 2 picture with distinct opaque colours.
std::shared_ptr<const Picture> sample() {
    std::vector<std::uint8_t> px;
    // The factor 40 keeps each channel inside a byte: the last pixel, i = 5, is 200, 200, 55, 255.
    for (int i = 0; i < 6; ++i)
        px.insert(px.end(), {static_cast<std::uint8_t>(40 * i), 200,
                             static_cast<std::uint8_t>(255 - 40 * i), 255});
    return Picture::make(3, 2, px);
}

TEST(Picture, RefusesPixelsThatDoNotMatchTheSize) {
    // Four bytes a pixel make 16 for 2 x 2, so 15 is one short.
    EXPECT_EQ(Picture::make(2, 2, std::vector<std::uint8_t>(15)), nullptr);
    // No bytes would match zero pixels, so it is the zero side itself that is refused here.
    EXPECT_EQ(Picture::make(0, 1, {}), nullptr);
    EXPECT_NE(sample(), nullptr);
}

TEST(Picture, AnImageShowingOneDescribesItsSizeBesideItsSprite) {
    test::TestStage t;
    Node& node = t.stage->root().addChild("banner");
    auto& image = node.add<Image>();
    image.sprite = "Images/placeholder";
    EXPECT_FALSE(describeNode(node).contains("picture"));
    // The sprite stays set, so the description has to carry both.
    image.picture = sample();
    const auto described = describeNode(node);
    EXPECT_EQ(described["picture"], nlohmann::json::array({3, 2}));
    EXPECT_EQ(described["sprite"], "Images/placeholder");
}

TEST(NoPictureCodec, SaysItCannotDecodeOrEncode) {
    NoPictureCodec codec;
    EXPECT_EQ(std::get<std::string>(codec.decode({1, 2, 3})), NoPictureCodec::kReason);
    EXPECT_EQ(std::get<std::string>(codec.encode(*sample(), PictureFormat::Png)),
              NoPictureCodec::kReason);
}

#ifdef PLUM_WITH_SDL_PICTURES
TEST(SdlPictureCodec, PngKeepsEveryPixelAndJpegKeepsTheSize) {
    SdlPictureCodec codec;
    const auto original = sample();
    const auto png =
        std::get<std::vector<std::uint8_t>>(codec.encode(*original, PictureFormat::Png));
    ASSERT_GE(png.size(), 8u);
    // A PNG signature has the letters PNG from its second byte on.
    EXPECT_EQ(png[1], 'P');
    const auto back = std::get<std::shared_ptr<const Picture>>(codec.decode(png));
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->rgba, original->rgba);

    const auto jpeg =
        std::get<std::vector<std::uint8_t>>(codec.encode(*original, PictureFormat::Jpeg));
    ASSERT_GE(jpeg.size(), 2u);
    // FF D8 is the marker that starts a JPEG. Only the size is compared after decoding, because
    // JPEG is lossy and its colours may shift.
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    const auto fromJpeg = std::get<std::shared_ptr<const Picture>>(codec.decode(jpeg));
    EXPECT_EQ(fromJpeg->width, 3);
    EXPECT_EQ(fromJpeg->height, 2);
}

TEST(SdlPictureCodec, BytesThatAreNoPictureAreAnError) {
    SdlPictureCodec codec;
    EXPECT_TRUE(std::holds_alternative<std::string>(codec.decode({'<', 'h', 't', 'm', 'l'})));
    EXPECT_TRUE(std::holds_alternative<std::string>(codec.decode({})));
}

// The image library reads many more formats than the two a banner or a cached file may be;
// the others stay unread, so their loaders (one leaks on a broken file) never see outside
// bytes.
TEST(SdlPictureCodec, DecodesOnlyPngAndJpeg) {
    SdlPictureCodec codec;
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"2\">"
        "<rect width=\"4\" height=\"2\" fill=\"#f00\"/></svg>";
    const auto fromSvg = codec.decode({svg.begin(), svg.end()});
    ASSERT_TRUE(std::holds_alternative<std::string>(fromSvg));
    EXPECT_EQ(std::get<std::string>(fromSvg), "neither PNG nor JPEG");

    // A genuine BMP, written by SDL itself, shows that a well-formed picture of another format is
    // refused for its format and not for being broken.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    std::vector<std::uint8_t> bmp(4096);
    SDL_RWops* out = SDL_RWFromMem(bmp.data(), static_cast<int>(bmp.size()));
    // The last argument 0 leaves the stream open, so its position can still be read as the length
    // written; closing it is then up to this test.
    ASSERT_EQ(SDL_SaveBMP_RW(surface, out, 0), 0);
    bmp.resize(static_cast<std::size_t>(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(surface);
    ASSERT_EQ(bmp.at(0), 'B');
    const auto fromBmp = codec.decode(bmp);
    ASSERT_TRUE(std::holds_alternative<std::string>(fromBmp));
    EXPECT_EQ(std::get<std::string>(fromBmp), "neither PNG nor JPEG");
}

// A header can declare a size the decoder would allocate before reading a pixel: a picture
// longer than the largest declared side, or with more pixels than the budget, is refused
// whatever it holds. Up to those limits it is decoded and scaled down to the largest kept
// side, keeping its proportions.
struct SizeCase {
    const char* what;
    int width, height;
    int keptWidth, keptHeight;  // 0: refused
    // Expected refusal text, left empty and not compared for sizes that are decoded.
    const char* reason;
};

class SdlPictureSizes : public ::testing::TestWithParam<SizeCase> {};

// Writes the size into the header of an encoded picture, as a server may declare any.
void declareSize(std::vector<std::uint8_t>& bytes, PictureFormat format, std::uint32_t w,
                 std::uint32_t h) {
    // Writes the value big-endian, as both formats store sizes: 8193 is 0x2001, so two bytes
    // become 20 01 and four become 00 00 20 01.
    const auto put = [&](std::size_t at, std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * (count - 1 - i)));
    };
    if (format == PictureFormat::Png) {
        // The width follows the 8-byte signature and the 4-byte length and 4-byte type of the
        // first chunk, hence offset 16. The chunk's checksum is not renewed, so the size has to be
        // refused before a decoder checks it.
        put(16, w, 4);
        put(20, h, 4);
        return;
    }
    // Segments of varying length come before the frame header, so it is searched for. After its
    // marker come two bytes of length and one of precision, then the height at 5 and the width at
    // 7.
    const auto frame =
        std::search(bytes.begin(), bytes.end(), kFrameMarker.begin(), kFrameMarker.end());
    ASSERT_NE(frame, bytes.end());
    const auto at = static_cast<std::size_t>(frame - bytes.begin());
    put(at + 5, h, 2);
    put(at + 7, w, 2);
}

TEST_P(SdlPictureSizes, DecodesScalesDownOrRefusesByTheDeclaredSize) {
    const SizeCase& c = GetParam();
    SdlPictureCodec codec;
    // A refused picture is only declared: its header is all the codec reads.
    const bool refused = c.keptWidth == 0;
    // Encoding a refused size for real would need its full buffer, about 67 MB for 8192 x 2049, so
    // 2 x 2 stands in for it.
    const int w = refused ? 2 : c.width, h = refused ? 2 : c.height;
    const auto source =
        Picture::make(w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 0x80));
    ASSERT_TRUE(source);
    for (const PictureFormat format : {PictureFormat::Png, PictureFormat::Jpeg}) {
        SCOPED_TRACE(format == PictureFormat::Png ? "png" : "jpeg");
        auto bytes = std::get<std::vector<std::uint8_t>>(codec.encode(*source, format));
        if (refused) declareSize(bytes, format, c.width, c.height);
        // Reading the size back proves that the header edit landed where the codec's own parser
        // looks, before the refusal is judged.
        const auto size = declaredPictureSize(bytes);
        ASSERT_TRUE(size);
        EXPECT_EQ(size->width, static_cast<std::uint32_t>(c.width));
        EXPECT_EQ(size->height, static_cast<std::uint32_t>(c.height));
        const auto decoded = codec.decode(bytes);
        if (refused) {
            ASSERT_TRUE(std::holds_alternative<std::string>(decoded));
            EXPECT_EQ(std::get<std::string>(decoded), c.reason);
            EXPECT_EQ(oversizedReason(*size), c.reason);
            continue;
        }
        EXPECT_FALSE(oversizedReason(*size));
        const auto& picture = std::get<std::shared_ptr<const Picture>>(decoded);
        EXPECT_EQ(picture->width, c.keptWidth);
        EXPECT_EQ(picture->height, c.keptHeight);
        // All bytes of the source are 0x80, so scaling must leave that value unchanged; JPEG gives
        // no such exactness.
        if (format == PictureFormat::Png) {
            EXPECT_EQ(picture->rgba.front(), 0x80);
        }
    }
}

// The sizes sit on both sides of each limit. 5000 x 100 scales by 4096/5000, and 81.92 rounds to
// 82; 1 x 4097 must not lose its only column. 8192 x 2048 is exactly 16777216 pixels, so one row
// more breaks the budget while both sides are still allowed.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SdlPictureSizes,
    ::testing::Values(
        SizeCase{"at_the_kept_side", 4096, 1, 4096, 1, ""},
        SizeCase{"one_over_is_scaled_down", 1, 4097, 1, 4096, ""},
        SizeCase{"wide_keeps_its_proportions", 5000, 100, 4096, 82, ""},
        SizeCase{"at_the_declared_limit", 8192, 8, 4096, 4, ""},
        SizeCase{"over_the_declared_limit", 8193, 1, 0, 0,
                 "picture of 8193 x 1 is larger than 8192 on a side"},
        SizeCase{"over_the_pixel_budget", 8192, 2049, 0, 0,
                 "picture of 8192 x 2049 has more than 16777216 pixels"}),
    test::caseName<SizeCase>);

// The header of a few bytes found by fuzzing: it declares 28933 x 64911 pixels.
TEST(SdlPictureCodec, RefusesAJpegHeaderThatAsksForGigabytes) {
    SdlPictureCodec codec;
    auto jpeg = std::get<std::vector<std::uint8_t>>(codec.encode(*sample(), PictureFormat::Jpeg));
    const auto frame =
        std::search(jpeg.begin(), jpeg.end(), kFrameMarker.begin(), kFrameMarker.end());
    ASSERT_NE(frame, jpeg.end());
    const std::size_t at = static_cast<std::size_t>(frame - jpeg.begin());
    // Height comes before width, high byte first: 0xFD8F is 64911 and 0x7105 is 28933. At four
    // bytes a pixel that would be about 7.5 GB.
    jpeg[at + 5] = 0xFD;  // height 64911
    jpeg[at + 6] = 0x8F;
    jpeg[at + 7] = 0x71;  // width 28933
    jpeg[at + 8] = 0x05;
    const auto refused = codec.decode(jpeg);
    ASSERT_TRUE(std::holds_alternative<std::string>(refused));
    // This size breaks the pixel budget too, so the text also fixes that the side limit is
    // reported first.
    EXPECT_EQ(std::get<std::string>(refused),
              "picture of 28933 x 64911 is larger than 8192 on a side");
}
#endif

}  // namespace
}  // namespace plum
