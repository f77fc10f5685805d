#include "platform/sdl/streamed_raster.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/picture/picture_header.h"
#include "platform/sdl/nine_slice.h"
#include "platform/sdl/sprite_textures.h"

namespace plum::sdl {

namespace {

// SDL's linear scaler works in 16.16 fixed point with 7-bit weights.
constexpr int kPrecision = 7;
constexpr int kFracOne = 1 << kPrecision;

int fracOf(int fixed) {
    return static_cast<int>(static_cast<Uint32>(fixed >> (16 - kPrecision)) & (kFracOne - 1));
}

// Where output pixel i samples along one axis, as SDL's scaler places it: the first
// position, the step, and how many output pixels at each end sit before the first or past
// the last source pair (those take the end pixel whole).
struct Axis {
    int start = 0, step = 0, leftPad = 0, rightPad = 0;
};

Axis axisFor(int source, int dest) {
    Axis a;
    a.step = static_cast<int>((static_cast<Uint32>(source) << 16) / static_cast<Uint32>(dest));
    // The first pixel's centre, rounded as the scaler rounds it, back at the pixel's origin.
    const Sint64 half = static_cast<Sint64>(a.step) * (0x8000 & 0xFFFF);
    a.start = static_cast<int>((half + 0x8000) >> 16) - 0x8000;
    int sum = a.start;
    for (int i = 0; i < dest; ++i, sum += a.step) {
        if (sum < 0)
            ++a.leftPad;
        else if (static_cast<int>(static_cast<Uint32>(sum) >> 16) > source - 2)
            ++a.rightPad;
    }
    return a;
}

// One output pixel from the pixel pairs (a0, a1) of the upper row and (b0, b1) of the
// lower: vertical weights first, kept at full precision, then horizontal, as the SIMD
// path computes it (the plain C path truncates in between; x86-64 and ARM take the former).
Uint32 blend(Uint32 a0, Uint32 a1, Uint32 b0, Uint32 b1, int fracH, int fracW) {
    const Uint32 h1 = kFracOne - fracH, w1 = kFracOne - fracW;
    Uint32 out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const Uint32 v0 = ((a0 >> shift) & 0xff) * h1 + ((b0 >> shift) & 0xff) * fracH;
        const Uint32 v1 = ((a1 >> shift) & 0xff) * h1 + ((b1 >> shift) & 0xff) * fracH;
        out |= ((v0 * w1 + v1 * fracW) >> (2 * kPrecision)) << shift;
    }
    return out;
}

void stretchRow(const Uint32* row0, const Uint32* row1, int fracH, int srcWidth, Uint32* dst,
                int dstWidth, const Axis& ax) {
    if (fracH == 0 && srcWidth == dstWidth) {
        std::memcpy(dst, row0, static_cast<std::size_t>(dstWidth) * 4);
        return;
    }
    int x = 0;
    for (; x < ax.leftPad; ++x) dst[x] = blend(row0[0], row0[1], row1[0], row1[1], fracH, 0);
    int sum = ax.start + ax.leftPad * ax.step;
    for (const int middleEnd = dstWidth - ax.rightPad; x < middleEnd; ++x, sum += ax.step) {
        const int i = static_cast<int>(static_cast<Uint32>(sum) >> 16);
        dst[x] = blend(row0[i], row0[i + 1], row1[i], row1[i + 1], fracH, fracOf(sum));
    }
    const int last = srcWidth - 2;
    for (; x < dstWidth; ++x)
        dst[x] = blend(row0[last], row0[last + 1], row1[last], row1[last + 1], fracH, kFracOne);
}

// libpng's reports: the last error's text kept for the log, warnings dropped.
struct PngErrors {
    char text[160] = "";
};

void onPngError(png_structp png, png_const_charp message) {
    auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
    std::snprintf(errors->text, sizeof errors->text, "%s", message);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// libpng reports an error by a jump back into the call that met it: each call is wrapped
// in a frame of its own that holds nothing to destroy, and says whether it went through.
bool readHeader(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    return true;
}

bool readRow(png_structp png, png_bytep row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_row(png, row, nullptr);
    return true;
}

bool applyTransforms(png_structp png, png_infop info, bool opaque) {
    if (setjmp(png_jmpbuf(png))) return false;
    // Bytes B, G, R, A: ARGB8888 on a little-endian machine.
    png_set_bgr(png);
    if (opaque) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    return true;
}

struct PngReader {
    PngErrors errors;
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngReader() {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, onPngError, onPngWarning);
        if (png) info = png_create_info_struct(png);
    }
    ~PngReader() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// A band of parts sharing their rows.
struct Band {
    PixelRect src, dst;  // rows from src, columns of the first part only
    std::vector<SlicePart> parts;
};

}  // namespace

Streamed streamScaled(const std::filesystem::path& file, const SliceBorder* border,
                      float rasterScale, float borderPixels, SDL_Surface& out, bool& opaque,
                      std::string& error) {
    if (SDL_BYTEORDER != SDL_LIL_ENDIAN || out.format->format != SDL_PIXELFORMAT_ARGB8888)
        return Streamed::Unsupported;
    // Only a regular file: a FIFO in its place would hold the frame until a writer came.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0) ::close(fd);
        return Streamed::Unsupported;  // the whole decode says why
    }
    std::unique_ptr<std::FILE, FileCloser> in(::fdopen(fd, "rb"));
    if (!in) {
        ::close(fd);
        return Streamed::Unsupported;
    }
    PngReader d;
    if (!d.info) return Streamed::Unsupported;
    png_init_io(d.png, in.get());
    if (!readHeader(d.png, d.info)) return Streamed::Unsupported;  // the whole decode says why
    const int width = static_cast<int>(png_get_image_width(d.png, d.info));
    const int height = static_cast<int>(png_get_image_height(d.png, d.info));
    const int type = png_get_color_type(d.png, d.info);
    if (png_get_bit_depth(d.png, d.info) != 8 ||
        (type != PNG_COLOR_TYPE_RGB && type != PNG_COLOR_TYPE_RGB_ALPHA) ||
        png_get_interlace_type(d.png, d.info) != PNG_INTERLACE_NONE ||
        png_get_valid(d.png, d.info, PNG_INFO_tRNS) || width < 2 || height < 1 ||
        static_cast<std::uint32_t>(width) > kLargestDeclaredSide ||
        static_cast<std::uint32_t>(height) > kLargestDeclaredSide)
        return Streamed::Unsupported;
    opaque = type == PNG_COLOR_TYPE_RGB;
    if (!applyTransforms(d.png, d.info, opaque)) return Streamed::Unsupported;

    std::vector<SlicePart> parts;
    if (border)
        parts = nineSlice(width, height, *border, rasterScale, {0, 0, out.w, out.h}, borderPixels);
    else
        parts = {{{0, 0, width, height}, {0, 0, out.w, out.h}}};
    std::vector<Band> bands;
    for (const SlicePart& p : parts) {
        // The scaler reads a pixel pair, so a part one pixel wide is left to the whole decode.
        if (p.src.w < 2) return Streamed::Unsupported;
        if (bands.empty() || bands.back().src.y != p.src.y || bands.back().dst.y != p.dst.y)
            bands.push_back({p.src, p.dst, {}});
        bands.back().parts.push_back(p);
    }

    // Two rows of the file, the last read and the one before it.
    std::vector<Uint32> rows(static_cast<std::size_t>(width) * 2);
    int lastRead = -1;
    auto row = [&](int y) { return rows.data() + static_cast<std::size_t>(y % 2) * width; };
    auto readTo = [&](int y) {
        while (lastRead < y) {
            ++lastRead;
            Uint32* r = row(lastRead);
            if (!readRow(d.png, reinterpret_cast<png_bytep>(r))) return false;
            if (!opaque)
                SDL_PremultiplyAlpha(width, 1, SDL_PIXELFORMAT_ARGB8888, r, width * 4,
                                     SDL_PIXELFORMAT_ARGB8888, r, width * 4);
        }
        return true;
    };
    for (const Band& band : bands) {
        const Axis vertical = axisFor(band.src.h, band.dst.h);
        std::vector<Axis> across;
        for (const SlicePart& p : band.parts) across.push_back(axisFor(p.src.w, p.dst.w));
        int sum = vertical.start;
        for (int i = 0; i < band.dst.h; ++i, sum += vertical.step) {
            const bool padded = i < vertical.leftPad || i > band.dst.h - 1 - vertical.rightPad;
            const int index = padded ? (i < vertical.leftPad ? 0 : band.src.h - 1)
                                     : static_cast<int>(static_cast<Uint32>(sum) >> 16);
            const int fracH = padded ? 0 : fracOf(sum);
            const int y0 = band.src.y + index;
            const int y1 = padded ? y0 : y0 + 1;
            if (!readTo(y1)) {
                error = "Cannot load " + file.string() + ": " + d.errors.text;
                return Streamed::Failed;
            }
            auto* target = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out.pixels) +
                                                     static_cast<std::ptrdiff_t>(band.dst.y + i) *
                                                         out.pitch);
            for (std::size_t k = 0; k < band.parts.size(); ++k) {
                const SlicePart& p = band.parts[k];
                stretchRow(row(y0) + p.src.x, row(y1) + p.src.x, fracH, p.src.w, target + p.dst.x,
                           p.dst.w, across[k]);
            }
        }
    }
    if (!opaque) unpremultiply(out);
    return Streamed::Done;
}

}  // namespace plum::sdl
