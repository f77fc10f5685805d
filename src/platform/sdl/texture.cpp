#include "platform/sdl/texture.h"

namespace plum::sdl {

std::uint64_t nextTextureId() {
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
