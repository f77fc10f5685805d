#pragma once
// Textures of pictures made at run time, uploaded the first time each is drawn and kept
// while the picture lives. Drawn scaled by the renderer: a banner is drawn at one size.
#include <SDL.h>

#include <map>
#include <memory>

#include "platform/sdl/texture.h"
#include "runtime/picture.h"

namespace plum::sdl {

class PictureTextures {
public:
    explicit PictureTextures(SDL_Renderer& renderer) : renderer_(renderer) {}

    // The texture of `picture`; null when it cannot be uploaded.
    const Texture* get(const std::shared_ptr<const Picture>& picture);
    // Drops the textures of pictures that are gone.
    void endFrame();

private:
    struct Entry {
        std::weak_ptr<const Picture> picture;
        Texture texture;
    };
    SDL_Renderer& renderer_;
    std::map<const Picture*, Entry> entries_;
};

}  // namespace plum::sdl
