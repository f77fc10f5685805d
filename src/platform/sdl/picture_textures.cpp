/*
 * Uploads each picture once and finds its texture again by the picture's address, holding the
 * picture only weakly so that the cache does not keep it alive; endFrame() drops entries whose
 * picture is gone.
 */
#include "platform/sdl/picture_textures.h"

namespace plum::sdl {

const Texture* PictureTextures::get(const std::shared_ptr<const Picture>& picture) {
    auto it = entries_.find(picture.get());
    // A dead entry at the same address belongs to a picture freed since.
    if (it != entries_.end() && it->second.picture.lock() == picture)
        return it->second.texture.texture ? &it->second.texture : nullptr;
    // This surface borrows the picture's pixels; the conversion below makes its own copy.
    SurfacePtr rgba(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(picture->rgba.data()), picture->width, picture->height, 32,
        picture->width * 4, SDL_PIXELFORMAT_RGBA32));
    SurfacePtr argb(rgba ? SDL_ConvertSurfaceFormat(rgba.get(), SDL_PIXELFORMAT_ARGB8888, 0)
                         : nullptr);
    Texture texture = argb ? uploadTexture(renderer_, *argb) : Texture{};
    Entry& entry = entries_[picture.get()];
    entry = Entry{picture, std::move(texture)};
    return entry.texture.texture ? &entry.texture : nullptr;
}

void PictureTextures::endFrame() {
    std::erase_if(entries_, [](const auto& item) { return item.second.picture.expired(); });
}

}  // namespace plum::sdl
