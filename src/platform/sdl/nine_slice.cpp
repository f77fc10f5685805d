/*
 * Cuts the raster and the output rectangle at the border lines of each axis and pairs the
 * resulting cells into at most nine parts. Neighbouring cells share a cut, so rounding leaves
 * neither gaps nor overlaps between them.
 */
#include "platform/sdl/nine_slice.h"

#include <algorithm>
#include <cmath>

namespace plum::sdl {

namespace {

int roundi(float v) {
    return static_cast<int>(std::lround(v));
}

// Edges along one axis: {start, first border end, second border start, end}.
struct Cuts {
    int at[4];
};

// The second cut never precedes the first: borders of 6 and 6 at scale 2 on a size of 20 cut at 12
// and 12, leaving no middle.
Cuts sourceCuts(int size, float first, float second, float rasterScale) {
    const int a = std::clamp(roundi(first * rasterScale), 0, size);
    const int b = std::clamp(size - roundi(second * rasterScale), a, size);
    return {{0, a, b, size}};
}

Cuts destCuts(int start, int size, float first, float second, float borderPixels) {
    float f = first * borderPixels;
    float s = second * borderPixels;
    const float total = f + s;
    // Borders of 4 and 4 pixels in a size of 5 shrink to 2.5 each.
    if (total > static_cast<float>(size) && total > 0) {
        const float shrink = static_cast<float>(size) / total;
        f *= shrink;
        s *= shrink;
    }
    const int a = start + roundi(f);
    // Both 2.5 borders round to 3, which would put this cut at 2, before the first; max holds it
    // at 3, so the parts measure 3, 0 and 2.
    const int b = std::max(a, start + size - roundi(s));
    return {{start, a, b, start + size}};
}

}  // namespace

std::vector<SlicePart> nineSlice(int rasterWidth, int rasterHeight, const SliceBorder& border,
                                 float rasterScale, const PixelRect& dst, float borderPixels) {
    // Pixel rows run downwards, so the top border comes first.
    const Cuts sx = sourceCuts(rasterWidth, border.left, border.right, rasterScale);
    const Cuts sy = sourceCuts(rasterHeight, border.top, border.bottom, rasterScale);
    const Cuts dx = destCuts(dst.x, dst.w, border.left, border.right, borderPixels);
    const Cuts dy = destCuts(dst.y, dst.h, border.top, border.bottom, borderPixels);
    std::vector<SlicePart> parts;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const PixelRect src{sx.at[col], sy.at[row], sx.at[col + 1] - sx.at[col],
                                sy.at[row + 1] - sy.at[row]};
            const PixelRect out{dx.at[col], dy.at[row], dx.at[col + 1] - dx.at[col],
                                dy.at[row + 1] - dy.at[row]};
            if (src.empty() || out.empty()) continue;
            parts.push_back({src, out});
        }
    }
    return parts;
}

}  // namespace plum::sdl
