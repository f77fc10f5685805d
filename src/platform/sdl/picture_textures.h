#pragma once
// Textures of pictures made at run time, uploaded when each is first drawn and kept while the
// picture lives. Drawn scaled by the renderer: a banner is drawn at one size. A large picture
// is uploaded a band of rows a frame (a banner of the screen's size is 8 MB, tens of
// milliseconds for a software GL driver in one frame) and drawn once it is whole.
#include <SDL.h>

#include <map>
#include <memory>

#include "platform/sdl/texture.h"
#include "runtime/picture.h"

namespace plum::sdl {

class PictureTextures {
public:
    explicit PictureTextures(SDL_Renderer& renderer) : renderer_(renderer) {}

    // At most this many pixels are uploaded in a frame.
    static constexpr int kUploadPixelsPerFrame = 512 * 1024;

    // The texture of `picture`; null while it is being uploaded, or when it cannot be.
    const Texture* get(const std::shared_ptr<const Picture>& picture);
    // Drops the textures of pictures that are gone.
    void endFrame();

private:
    struct Entry {
        std::weak_ptr<const Picture> picture;
        Texture texture;  // empty when it could not be made
        int rowsDone = 0;  // uploaded so far, from the top
    };
    Texture create(const Picture& picture);
    void uploadRows(Entry& entry, const Picture& picture);
    SDL_Renderer& renderer_;
    std::map<const Picture*, Entry> entries_;
};

}  // namespace plum::sdl
