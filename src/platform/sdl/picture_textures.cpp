/*
 * Turns pictures held in memory into streaming textures, filled over several calls when they are
 * large. get() finds or makes the entry, uploads the next band and returns the texture only once
 * the last row is in; endFrame() discards entries whose picture has expired. A texture that cannot
 * be made or filled stays empty in its entry, so it is not tried again while that picture lives.
 */
#include "platform/sdl/picture_textures.h"

#include <algorithm>

namespace plum::sdl {

const Texture* PictureTextures::get(const std::shared_ptr<const Picture>& picture) {
    auto it = entries_.find(picture.get());
    // A dead entry at the same address belongs to a picture freed since.
    if (it == entries_.end() || it->second.picture.lock() != picture)
        it = entries_.insert_or_assign(picture.get(), Entry{picture, create(*picture), 0}).first;
    Entry& entry = it->second;
    if (entry.texture.texture && entry.rowsDone < picture->height) uploadRows(entry, *picture);
    return entry.texture.texture && entry.rowsDone == picture->height ? &entry.texture : nullptr;
}

Texture PictureTextures::create(const Picture& picture) {
    Texture t;
    t.texture.reset(SDL_CreateTexture(&renderer_, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, picture.width, picture.height));
    if (!t.texture) return t;
    t.id = nextTextureId();
    t.width = picture.width;
    t.height = picture.height;
    t.opaque = picture.opaque;
    SDL_SetTextureBlendMode(t.texture.get(), t.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return t;
}

// One pass over the rows of this frame's band, converted straight into the texture.
void PictureTextures::uploadRows(Entry& entry, const Picture& picture) {
    // A 1920 x 1080 picture gets 524288 / 1920 = 273 rows a call and is whole after four, the last
    // taking 261. A picture wider than the whole budget still advances by one row.
    const int rows = std::min(picture.height - entry.rowsDone,
                              std::max(1, kUploadPixelsPerFrame / picture.width));
    const SDL_Rect band{0, entry.rowsDone, picture.width, rows};
    void* pixels = nullptr;
    int pitch = 0;
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 4;
    if (SDL_LockTexture(entry.texture.texture.get(), &band, &pixels, &pitch) != 0) {
        entry.texture = Texture{};
        return;
    }
    // Source rows are packed tightly, while the locked texture's rows lie `pitch` bytes apart.
    const int converted = SDL_ConvertPixels(
        picture.width, rows, SDL_PIXELFORMAT_RGBA32,
        picture.rgba.data() + rowBytes * static_cast<std::size_t>(entry.rowsDone),
        static_cast<int>(rowBytes), SDL_PIXELFORMAT_ARGB8888, pixels, pitch);
    SDL_UnlockTexture(entry.texture.texture.get());
    if (converted != 0) {
        entry.texture = Texture{};
        return;
    }
    entry.rowsDone += rows;
}

void PictureTextures::endFrame() {
    std::erase_if(entries_, [](const auto& item) { return item.second.picture.expired(); });
}

}  // namespace plum::sdl
