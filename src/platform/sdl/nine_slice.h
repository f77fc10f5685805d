#pragma once
// Nine-slice drawing: the corners of a sprite keep their size, its edges stretch along
// one axis and its centre along both. Borders come from the asset manifest in pixels of the
// 1x sprite; the source may be the 2x raster.
#include <vector>

#include "platform/sdl/view_transform.h"
#include "runtime/assets.h"

namespace plum::sdl {

struct SlicePart {
    PixelRect src;  // in the raster
    PixelRect dst;  // in the output
    friend bool operator==(const SlicePart&, const SlicePart&) = default;
};

// The parts that cover `dst`, top row first, left to right, leaving out empty ones.
// `rasterScale` is raster pixels per 1x pixel (1 or 2); `borderPixels` is output pixels
// per 1x pixel. Borders that together exceed the output size shrink in proportion, as
// they do when a sliced image is drawn smaller than its corners.
std::vector<SlicePart> nineSlice(int rasterWidth, int rasterHeight, const SliceBorder& border,
                                 float rasterScale, const PixelRect& dst, float borderPixels);

}  // namespace plum::sdl
