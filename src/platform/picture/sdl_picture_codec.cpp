#include "platform/picture/sdl_picture_codec.h"

#include "platform/picture/picture_header.h"
#include "platform/picture/picture_work.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace plum {

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

std::string sdlError(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}

// Growing memory stream for the encoders: SDL_RWFromMem cannot grow.
struct Sink {
    std::vector<std::uint8_t> bytes;
    static size_t write(SDL_RWops* ops, const void* data, size_t size, size_t count) {
        auto* sink = static_cast<Sink*>(ops->hidden.unknown.data1);
        const auto* p = static_cast<const std::uint8_t*>(data);
        sink->bytes.insert(sink->bytes.end(), p, p + size * count);
        return count;
    }
    static Sint64 size(SDL_RWops* ops) {
        return static_cast<Sint64>(static_cast<Sink*>(ops->hidden.unknown.data1)->bytes.size());
    }
    static Sint64 seek(SDL_RWops* ops, Sint64, int) { return size(ops); }
    static int close(SDL_RWops* ops) {
        SDL_FreeRW(ops);
        return 0;
    }
};

// The picture scaled down so that neither side exceeds the largest kept one, keeping its
// proportions; the surface itself when it already fits.
Surface fittedToKeptSide(Surface rgba) {
    const int largest = static_cast<int>(kLargestKeptSide);
    if (rgba->w <= largest && rgba->h <= largest) return rgba;
    const double scale = static_cast<double>(largest) / std::max(rgba->w, rgba->h);
    const int w = std::clamp(static_cast<int>(std::lround(rgba->w * scale)), 1, largest);
    const int h = std::clamp(static_cast<int>(std::lround(rgba->h * scale)), 1, largest);
    Surface scaled(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!scaled || SDL_SoftStretchLinear(rgba.get(), nullptr, scaled.get(), nullptr) != 0)
        return nullptr;
    return scaled;
}

}  // namespace

DecodedPicture SdlPictureCodec::decode(const std::vector<std::uint8_t>& bytes) const {
    if (bytes.empty()) return std::string("no bytes to decode");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return std::string("too many bytes");
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!in) return sdlError("SDL_RWFromConstMem");
    // Only the two formats a banner or a cached file may be: the library would read many more,
    // and some of their loaders are not fit for outside bytes (one leaks on a broken file).
    const bool png = IMG_isPNG(in) != 0;
    const bool jpeg = !png && IMG_isJPG(in) != 0;
    if (!png && !jpeg) {
        SDL_RWclose(in);
        return std::string("neither PNG nor JPEG");
    }
    // The decoder allocates what the header declares before it reads a pixel, so a few bytes
    // could ask for gigabytes: the declared size is checked first.
    const std::optional<PictureSize> size = png ? pngDeclaredSize(bytes) : jpegDeclaredSize(bytes);
    if (!size || size->width == 0 || size->height == 0) {
        SDL_RWclose(in);
        return std::string(png ? "PNG without a size" : "JPEG without a size");
    }
    if (auto reason = oversizedReason(*size)) {
        SDL_RWclose(in);
        return *reason;
    }
    // The time it would take, bounded the same way: scans or image data beyond the size.
    if (auto reason = png ? pngWorkReason(bytes) : jpegWorkReason(bytes, *size)) {
        SDL_RWclose(in);
        return *reason;
    }
    Surface loaded(png ? IMG_LoadPNG_RW(in) : IMG_LoadJPG_RW(in));
    SDL_RWclose(in);
    if (!loaded) return sdlError(png ? "IMG_LoadPNG_RW" : "IMG_LoadJPG_RW");
    Surface converted(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) return sdlError("SDL_ConvertSurfaceFormat");
    loaded.reset();
    if (converted->w <= 0 || converted->h <= 0 ||
        oversizedReason({static_cast<std::uint32_t>(converted->w),
                         static_cast<std::uint32_t>(converted->h)}))
        return std::string("decoded picture has a size outside the allowed one");
    Surface rgba = fittedToKeptSide(std::move(converted));
    if (!rgba) return sdlError("SDL_SoftStretchLinear");
    const int w = rgba->w, h = rgba->h;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    SDL_LockSurface(rgba.get());
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(w) * 4);
    SDL_UnlockSurface(rgba.get());
    auto picture = Picture::make(w, h, std::move(pixels));
    if (!picture) return std::string("decoded pixels do not match the picture's size");
    return picture;
}

EncodedPicture SdlPictureCodec::encode(const Picture& picture, PictureFormat format) const {
    // The surface only borrows the pixels; the encoders do not write to them.
    Surface surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(picture.rgba.data()), picture.width, picture.height, 32,
        picture.width * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return sdlError("SDL_CreateRGBSurfaceWithFormatFrom");
    Sink sink;
    SDL_RWops* out = SDL_AllocRW();
    if (!out) return sdlError("SDL_AllocRW");
    out->type = SDL_RWOPS_UNKNOWN;
    out->hidden.unknown.data1 = &sink;
    out->write = &Sink::write;
    out->size = &Sink::size;
    out->seek = &Sink::seek;
    out->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    out->close = &Sink::close;
    const int rc = format == PictureFormat::Png
                       ? IMG_SavePNG_RW(surface.get(), out, 1)
                       : IMG_SaveJPG_RW(surface.get(), out, 1, kJpegQuality);
    if (rc != 0)
        return sdlError(format == PictureFormat::Png ? "IMG_SavePNG_RW" : "IMG_SaveJPG_RW");
    return std::move(sink.bytes);
}

}  // namespace plum
