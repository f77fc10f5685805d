#pragma once
// A texture made by the backend's caches, with what the frame cache compares: an id that
// is never reused, so a frame can tell a texture it drew from one made since.
#include <SDL.h>

#include <cstdint>

#include "platform/sdl/sdl_handles.h"

namespace plum::sdl {

struct Texture {
    TexturePtr texture;
    std::uint64_t id = 0;
    int width = 0;
    int height = 0;
    bool opaque = false;  // every pixel has full alpha: drawn without blending
};

// A texture id never given before.
std::uint64_t nextTextureId();

// Uploads `surface` (ARGB8888, straight alpha) as a texture; empty `texture` on failure.
Texture uploadTexture(SDL_Renderer& renderer, SDL_Surface& surface);

// A texture written in place: `pixels` views its locked pixels (ARGB8888, straight alpha)
// until finish() unlocks it. Where the renderer keeps textures in main memory (the
// software renderer) a sprite scaled into it needs no second copy on the way.
class TextureInPlace {
public:
    TextureInPlace(SDL_Renderer& renderer, int width, int height);
    SDL_Surface* pixels() const { return pixels_.get(); }  // null on failure
    Texture finish();

private:
    TexturePtr texture_;
    SurfacePtr pixels_;
};

// Whether every pixel of an ARGB8888 surface has full alpha.
bool isOpaque(const SDL_Surface& surface);

}  // namespace plum::sdl
