#pragma once
// A picture made at run time from decoded pixels (a downloaded banner), shown by an Image
// like a sprite. The pixels are kept with it: the window backend uploads them as a texture
// the first time the picture is drawn, and the cache encodes them to a file. Headless only
// its size matters.
#include <cstdint>
#include <memory>
#include <vector>

namespace plum {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
    // Every pixel has full alpha. Found by `make`, where the pixels are decoded (off the main
    // thread for a banner), so that the frame that first draws the picture need not look.
    bool opaque = false;

    // A picture of the given size and pixels; null when the sizes do not agree.
    static std::shared_ptr<const Picture> make(int width, int height,
                                               std::vector<std::uint8_t> rgba);
};

}  // namespace plum
