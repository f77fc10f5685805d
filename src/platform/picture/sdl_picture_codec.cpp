#include "platform/picture/sdl_picture_codec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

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

}  // namespace

DecodedPicture SdlPictureCodec::decode(const std::vector<std::uint8_t>& bytes) const {
    if (bytes.empty()) return std::string("no bytes to decode");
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
    Surface loaded(png ? IMG_LoadPNG_RW(in) : IMG_LoadJPG_RW(in));
    SDL_RWclose(in);
    if (!loaded) return sdlError(png ? "IMG_LoadPNG_RW" : "IMG_LoadJPG_RW");
    Surface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return sdlError("SDL_ConvertSurfaceFormat");
    const int w = rgba->w, h = rgba->h;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    SDL_LockSurface(rgba.get());
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(w) * 4);
    SDL_UnlockSurface(rgba.get());
    return Picture::make(w, h, std::move(pixels));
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
