#include "platform/sdl/sprite_textures.h"

#include <SDL_image.h>

#include "platform/sdl/nine_slice.h"
#include "runtime/assets.h"
#include "runtime/log.h"

namespace plum::sdl {

namespace {

// Frames a texture that no animation replaced stays after it was last drawn.
constexpr std::int64_t kKeepFrames = 120;

Uint32* rowOf(SDL_Surface& s, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s.pixels) +
                                     static_cast<std::ptrdiff_t>(y) * s.pitch);
}

SDL_Rect sdlRect(const PixelRect& r) {
    return {r.x, r.y, r.w, r.h};
}

}  // namespace

void premultiply(SDL_Surface& s) {
    SDL_PremultiplyAlpha(s.w, s.h, SDL_PIXELFORMAT_ARGB8888, s.pixels, s.pitch,
                         SDL_PIXELFORMAT_ARGB8888, s.pixels, s.pitch);
}

void unpremultiply(SDL_Surface& s) {
    for (int y = 0; y < s.h; ++y) {
        Uint32* row = rowOf(s, y);
        for (int x = 0; x < s.w; ++x) {
            const Uint32 p = row[x];
            const Uint32 a = p >> 24;
            if (a == 0xff) continue;
            if (a == 0) {
                row[x] = 0;
                continue;
            }
            auto channel = [&](int shift) {
                const Uint32 c = (p >> shift) & 0xff;
                return std::min<Uint32>(255, (c * 255 + a / 2) / a) << shift;
            };
            row[x] = (a << 24) | channel(16) | channel(8) | channel(0);
        }
    }
}

SpriteTextures::SpriteTextures(SDL_Renderer& renderer, const Assets& assets, Log& log)
    : renderer_(renderer), assets_(assets), log_(log) {}

const SpriteTextures::Raster& SpriteTextures::raster(const std::string& path, bool twice) {
    const auto key = std::make_pair(path, twice ? 2 : 1);
    auto it = rasters_.find(key);
    if (it != rasters_.end()) return it->second;
    Raster r;
    r.scale = twice ? 2 : 1;
    if (const SpriteInfo* info = assets_.sprite(path)) {
        const auto& file = twice ? info->file2x : info->file;
        SurfacePtr loaded(IMG_Load(file.string().c_str()));
        if (loaded) {
            r.premultiplied.reset(
                SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
            if (r.premultiplied) premultiply(*r.premultiplied);
            // The 2x file may be the 1x one when the manifest names no other.
            if (twice && loaded->w < static_cast<int>(info->size.x * 1.5f)) r.scale = 1;
        } else {
            log_.write("Cannot load sprite " + path + ": " + IMG_GetError());
        }
    } else {
        log_.write("Unknown sprite " + path);
    }
    return rasters_.emplace(key, std::move(r)).first->second;
}

SurfacePtr SpriteTextures::scale(const Raster& raster, const std::string& path, bool sliced,
                                 int width, int height, float unitPixels) const {
    SurfacePtr out = makeSurface(width, height);
    if (!out) return out;
    SDL_Surface& src = *raster.premultiplied;
    const SpriteInfo* info = assets_.sprite(path);
    if (sliced && info && info->border) {
        const float borderPixels = unitPixels;
        for (const SlicePart& part :
             nineSlice(src.w, src.h, *info->border, static_cast<float>(raster.scale),
                       {0, 0, width, height}, borderPixels)) {
            SDL_Rect s = sdlRect(part.src);
            SDL_Rect d = sdlRect(part.dst);
            SDL_SoftStretchLinear(&src, &s, out.get(), &d);
        }
    } else {
        SDL_SoftStretchLinear(&src, nullptr, out.get(), nullptr);
    }
    unpremultiply(*out);
    return out;
}

const Texture* SpriteTextures::get(const std::string& path, bool sliced, int width, int height,
                                   float unitPixels) {
    if (width <= 0 || height <= 0) return nullptr;
    const bool twice = unitPixels > 1;
    const Key key{path, sliced, width, height, twice ? 2 : 1};
    usedThisFrame_.insert(path);
    if (auto it = scaled_.find(key); it != scaled_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture.texture ? &it->second.texture : nullptr;
    }
    const Raster& r = raster(path, twice);
    Entry entry;
    entry.lastUsed = frame_;
    if (r.premultiplied) {
        if (SurfacePtr surface = scale(r, path, sliced, width, height, unitPixels))
            entry.texture = uploadTexture(renderer_, *surface);
    }
    auto& stored = scaled_.emplace(key, std::move(entry)).first->second;
    return stored.texture.texture ? &stored.texture : nullptr;
}

void SpriteTextures::endFrame() {
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        const Entry& e = it->second;
        const bool replaced = e.lastUsed < frame_ && usedThisFrame_.count(std::get<0>(it->first));
        if (replaced || frame_ - e.lastUsed > kKeepFrames) {
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
    usedThisFrame_.clear();
    ++frame_;
}

}  // namespace plum::sdl
