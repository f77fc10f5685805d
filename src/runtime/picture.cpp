/*
 * Checks decoded pixels against their size and notes once whether they are fully opaque.
 */
#include "runtime/picture.h"

namespace plum {

std::shared_ptr<const Picture> Picture::make(int width, int height,
                                             std::vector<std::uint8_t> rgba) {
    if (width <= 0 || height <= 0) return nullptr;
    // Both factors widen before the product, which as int could overflow.
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return nullptr;
    bool opaque = true;
    for (std::size_t alpha = 3; alpha < rgba.size() && opaque; alpha += 4)
        opaque = rgba[alpha] == 0xFF;
    return std::make_shared<const Picture>(Picture{width, height, std::move(rgba), opaque});
}

}  // namespace plum
