#include "platform/picture/sdl_picture_codec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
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

struct Size {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

std::uint32_t bigEndian(const std::vector<std::uint8_t>& b, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | b[at + i];
    return value;
}

// The size a PNG's header declares: its first chunk must be the header, as the decoder needs.
std::optional<Size> pngSize(const std::vector<std::uint8_t>& b) {
    if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return std::nullopt;
    return Size{bigEndian(b, 16, 4), bigEndian(b, 20, 4)};
}

// The size a JPEG's first frame header declares, found by walking the segments as the decoder
// does; a file whose segments do not follow each other, or that starts a scan before any
// frame, has none.
std::optional<Size> jpegSize(const std::vector<std::uint8_t>& b) {
    std::size_t at = 2;  // after the start-of-image marker
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF) return std::nullopt;
        const std::uint8_t marker = b[at + 1];
        if (marker == 0xFF) {  // a fill byte before a marker
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // markers with no length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
        const std::size_t length = bigEndian(b, at + 2, 2);
        if (length < 2) return std::nullopt;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 8 || at + 9 > b.size()) return std::nullopt;
            return Size{bigEndian(b, at + 7, 2), bigEndian(b, at + 5, 2)};
        }
        at += 2 + length;
    }
    return std::nullopt;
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
    const std::optional<Size> size = png ? pngSize(bytes) : jpegSize(bytes);
    if (!size || size->width == 0 || size->height == 0) {
        SDL_RWclose(in);
        return std::string(png ? "PNG without a size" : "JPEG without a size");
    }
    if (size->width > kLargestSide || size->height > kLargestSide) {
        SDL_RWclose(in);
        return "picture of " + std::to_string(size->width) + " x " + std::to_string(size->height) +
               " is larger than " + std::to_string(kLargestSide) + " on a side";
    }
    Surface loaded(png ? IMG_LoadPNG_RW(in) : IMG_LoadJPG_RW(in));
    SDL_RWclose(in);
    if (!loaded) return sdlError(png ? "IMG_LoadPNG_RW" : "IMG_LoadJPG_RW");
    Surface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return sdlError("SDL_ConvertSurfaceFormat");
    const int w = rgba->w, h = rgba->h;
    if (w <= 0 || h <= 0 || w > static_cast<int>(kLargestSide) ||
        h > static_cast<int>(kLargestSide))
        return std::string("decoded picture has a size outside the allowed one");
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
