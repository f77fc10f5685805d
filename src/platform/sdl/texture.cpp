/*
 * Makes textures for an SDL renderer by one of two routes, both ending in the same Texture record.
 * uploadTexture copies a finished surface, while TextureInPlace locks a streaming texture, lends
 * its memory out as a surface and hands the texture over in finish(). Both scan the alpha to
 * choose the blend mode and take an id only on success, so a failed texture keeps id 0.
 */
#include "platform/sdl/texture.h"

namespace plum::sdl {

std::uint64_t nextTextureId() {
    // The ids start at 1, which leaves 0 to a Texture that was never made.
    static std::uint64_t next = 1;
    return next++;
}

bool isOpaque(const SDL_Surface& surface) {
    for (int y = 0; y < surface.h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) +
                                            static_cast<std::ptrdiff_t>(y) * surface.pitch);
        for (int x = 0; x < surface.w; ++x)
            if ((row[x] >> 24) != 0xff) return false;
    }
    return true;
}

TextureInPlace::TextureInPlace(SDL_Renderer& renderer, int width, int height)
    : texture_(SDL_CreateTexture(&renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 width, height)) {
    void* pixels = nullptr;
    int pitch = 0;
    if (!texture_ || SDL_LockTexture(texture_.get(), nullptr, &pixels, &pitch) != 0) {
        texture_.reset();
        return;
    }
    pixels_.reset(SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch,
                                                     SDL_PIXELFORMAT_ARGB8888));
}

Texture TextureInPlace::finish() {
    Texture t;
    if (!texture_ || !pixels_) return t;
    // The scan reads the locked memory, so it has to come before the unlock. The surface only
    // views that memory and goes first, so that it never points at unlocked pixels.
    t.opaque = isOpaque(*pixels_);
    t.width = pixels_->w;
    t.height = pixels_->h;
    pixels_.reset();
    SDL_UnlockTexture(texture_.get());
    t.texture = std::move(texture_);
    t.id = nextTextureId();
    SDL_SetTextureBlendMode(t.texture.get(), t.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return t;
}

Texture uploadTexture(SDL_Renderer& renderer, SDL_Surface& surface) {
    Texture t;
    t.texture.reset(SDL_CreateTextureFromSurface(&renderer, &surface));
    if (!t.texture) return t;
    t.id = nextTextureId();
    t.width = surface.w;
    t.height = surface.h;
    t.opaque = isOpaque(surface);
    SDL_SetTextureBlendMode(t.texture.get(), t.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return t;
}

}  // namespace plum::sdl
