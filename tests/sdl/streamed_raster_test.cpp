// The row-by-row decode of a large raster against the whole decode it stands in for: the
// file decoded whole by SDL_image, premultiplied, stretched part by part by SDL's own linear
// scaler and taken back to straight alpha must give the very same bytes.
#include "platform/sdl/streamed_raster.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sdl/nine_slice.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sprite_textures.h"

namespace plum::sdl {
namespace {

class StreamedRaster : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("plum_streamed_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // A picture with detail in every channel (and, with alpha, every kind of alpha: clear,
    // full and between), saved as a PNG of RGB or RGBA rows.
    std::filesystem::path writePng(int w, int h, bool alpha, const std::string& name) {
        SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(
            0, w, h, alpha ? 32 : 24, alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24));
        std::uint32_t seed = 12345u + static_cast<std::uint32_t>(w * 31 + h);
        for (int y = 0; y < h; ++y) {
            auto* row = static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
            for (int x = 0; x < w * (alpha ? 4 : 3); ++x) {
                seed = seed * 1664525u + 1013904223u;
                // A gradient with noise, so that interpolated values differ from their ends.
                row[x] = static_cast<Uint8>((x * 7 + y * 3) + (seed >> 28));
                if (alpha && x % 4 == 3) row[x] = (x / 4 + y) % 5 == 0 ? 0 : row[x] | 0x20;
            }
        }
        const auto file = dir_ / name;
        EXPECT_EQ(IMG_SavePNG(s.get(), file.c_str()), 0) << IMG_GetError();
        return file;
    }

    // The whole decode as the sprite textures did it before the rows were streamed.
    static SurfacePtr wholeDecode(const std::filesystem::path& file, const SliceBorder* border,
                                  float rasterScale, float borderPixels, int w, int h) {
        SurfacePtr loaded(IMG_Load(file.c_str()));
        SurfacePtr raster(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        const bool opaque = !SDL_ISPIXELFORMAT_ALPHA(loaded->format->format);
        if (!opaque) premultiply(*raster);
        SurfacePtr out = makeSurface(w, h);
        if (border) {
            for (const SlicePart& p :
                 nineSlice(raster->w, raster->h, *border, rasterScale, {0, 0, w, h}, borderPixels)) {
                SDL_Rect s{p.src.x, p.src.y, p.src.w, p.src.h};
                SDL_Rect d{p.dst.x, p.dst.y, p.dst.w, p.dst.h};
                SDL_SoftStretchLinear(raster.get(), &s, out.get(), &d);
            }
        } else {
            SDL_SoftStretchLinear(raster.get(), nullptr, out.get(), nullptr);
        }
        if (!opaque) unpremultiply(*out);
        return out;
    }

    static std::string firstDifference(const SDL_Surface& a, const SDL_Surface& b) {
        for (int y = 0; y < a.h; ++y) {
            const auto* ra = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a.pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * a.pitch);
            const auto* rb = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b.pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * b.pitch);
            for (int x = 0; x < a.w; ++x)
                if (ra[x] != rb[x])
                    return "at " + std::to_string(x) + "," + std::to_string(y) + ": " +
                           std::to_string(ra[x]) + " against " + std::to_string(rb[x]);
        }
        return "";
    }

    std::filesystem::path dir_;
};

struct Case {
    const char* what;
    int srcW, srcH;
    bool sliced;
    float rasterScale, borderPixels;
    int outW, outH;
};

TEST_F(StreamedRaster, GivesTheWholeDecodesBytesForEverySizeAndSlice) {
    // Borders in 1x pixels: left 0, bottom 60, right 0, top 20 as the background has them
    // (only the middle band stretches), and all four for the sliced cases across.
    const SliceBorder rows{0, 60, 0, 20};
    const SliceBorder all{10, 12, 14, 8};
    const Case cases[] = {
        {"the background at its window's raster: bands copied, the middle stretched", 180, 320,
         true, 1.5f, 1.5f, 180, 324},
        {"one to one, not sliced", 97, 61, false, 1, 1, 97, 61},
        {"enlarged both ways", 64, 48, false, 1, 1, 211, 130},
        {"reduced both ways", 203, 157, false, 1, 1, 71, 50},
        {"enlarged across, reduced down", 50, 90, false, 1, 1, 133, 41},
        {"sliced rows, enlarged with borders scaled", 120, 200, true, 2, 2.5f, 151, 333},
        {"sliced all round, the 2x raster drawn smaller", 160, 120, true, 2, 1.25f, 95, 77},
        {"sliced all round, borders larger than the output", 100, 100, true, 1, 3, 40, 30},
    };
    for (const bool alpha : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (alpha ? ", RGBA" : ", RGB"));
            const auto file = writePng(c.srcW, c.srcH, alpha,
                                       std::string(alpha ? "a" : "o") + std::to_string(c.srcW) +
                                           "x" + std::to_string(c.srcH) + ".png");
            const SliceBorder* border = c.sliced ? (c.srcW == 180 || c.srcW == 120 ? &rows : &all)
                                                 : nullptr;
            SurfacePtr expected =
                wholeDecode(file, border, c.rasterScale, c.borderPixels, c.outW, c.outH);
            SurfacePtr got = makeSurface(c.outW, c.outH);
            bool opaque = false;
            std::string error;
            ASSERT_EQ(streamScaled(file, border, c.rasterScale, c.borderPixels, *got, opaque, error),
                      Streamed::Done)
                << error;
            EXPECT_EQ(opaque, !alpha);
            EXPECT_EQ(firstDifference(*got, *expected), "");
        }
    }
}

TEST_F(StreamedRaster, LeavesOtherFilesToTheWholeDecodeAndReportsADamagedOne) {
    SurfacePtr out = makeSurface(40, 40);
    bool opaque = false;
    std::string error;
    // A paletted PNG: its transparency and palette are the whole decode's to convert.
    SurfacePtr paletted(SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 8, SDL_PIXELFORMAT_INDEX8));
    SDL_FillRect(paletted.get(), nullptr, 3);
    const auto palettedFile = dir_ / "paletted.png";
    ASSERT_EQ(IMG_SavePNG(paletted.get(), palettedFile.c_str()), 0);
    EXPECT_EQ(streamScaled(palettedFile, nullptr, 1, 1, *out, opaque, error), Streamed::Unsupported);
    // No file, or not a PNG.
    EXPECT_EQ(streamScaled(dir_ / "missing.png", nullptr, 1, 1, *out, opaque, error),
              Streamed::Unsupported);
    const auto text = dir_ / "text.png";
    std::ofstream(text) << "not a picture";
    EXPECT_EQ(streamScaled(text, nullptr, 1, 1, *out, opaque, error), Streamed::Unsupported);
    EXPECT_EQ(error, "");

    // A good header whose rows stop half way.
    const auto whole = writePng(40, 40, false, "whole.png");
    const auto size = std::filesystem::file_size(whole);
    std::filesystem::resize_file(whole, size / 2);
    EXPECT_EQ(streamScaled(whole, nullptr, 1, 1, *out, opaque, error), Streamed::Failed);
    EXPECT_NE(error.find("whole.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace plum::sdl
