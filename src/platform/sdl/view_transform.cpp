/*
 * Maps design units, centred with y up, to output pixels, counted from the top left with y down,
 * and back. The constructor fixes one scale, the viewport and the pixel of the design centre; the
 * conversions only read these.
 */
#include "platform/sdl/view_transform.h"

#include <algorithm>
#include <cmath>

namespace plum::sdl {

PixelRect PixelRect::intersect(const PixelRect& o) const {
    const int left = std::max(x, o.x);
    const int top = std::max(y, o.y);
    const int right = std::min(x + w, o.x + o.w);
    const int bottom = std::min(y + h, o.y + o.h);
    // Rectangles that are apart or only touch give a size of 0, which empty() reports.
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

ViewTransform::ViewTransform(Vec2 designSize, int outputWidth, int outputHeight) {
    const float sx = static_cast<float>(outputWidth) / designSize.x;
    const float sy = static_cast<float>(outputHeight) / designSize.y;
    // The smaller scale lets the whole frame fit. A 10 x 20 design on 100 x 100 pixels has scales
    // 10 and 5, takes 5, and gets a viewport of 50 x 100 at x 25 with its centre at (50, 50).
    ppu_ = std::min(sx, sy);
    const int w = std::min(outputWidth, static_cast<int>(std::lround(designSize.x * ppu_)));
    const int h = std::min(outputHeight, static_cast<int>(std::lround(designSize.y * ppu_)));
    viewport_ = {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
    origin_ = {static_cast<float>(viewport_.x) + static_cast<float>(w) * 0.5f,
               static_cast<float>(viewport_.y) + static_cast<float>(h) * 0.5f};
}

Vec2 ViewTransform::toPixels(Vec2 design) const {
    return {origin_.x + design.x * ppu_, origin_.y - design.y * ppu_};
}

PixelRect ViewTransform::toPixels(const Rect& design) const {
    const Vec2 topLeft = toPixels(Vec2{design.left, design.top});
    // A whisker below a whole pixel is that pixel: float noise must not widen a rectangle.
    constexpr float kWhisker = 1e-3f;
    // A size of 12.0004 gives 12, while 12.3 gives 13.
    auto up = [](float pixels) { return static_cast<int>(std::ceil(pixels - kWhisker)); };
    return {static_cast<int>(std::lround(topLeft.x)), static_cast<int>(std::lround(topLeft.y)),
            up(design.width() * ppu_), up(design.height() * ppu_)};
}

Vec2 ViewTransform::toDesign(float px, float py) const {
    return {(px - origin_.x) / ppu_, (origin_.y - py) / ppu_};
}

ViewTransform ViewTransform::inViewport() const {
    ViewTransform t = *this;
    // The scale stays and only the origin moves: a centre at (50, 50) in a viewport starting at x
    // 25 becomes (25, 50).
    t.origin_ = {origin_.x - static_cast<float>(viewport_.x),
                 origin_.y - static_cast<float>(viewport_.y)};
    t.viewport_ = {0, 0, viewport_.w, viewport_.h};
    return t;
}

Vec2 designFrameSize(float halfHeight, int screenWidth, int screenHeight) {
    const float height = halfHeight * 2;
    // The screen height must not be zero. A half-height of 5 on 1080 x 1920 gives 5.625 x 10.
    return {height * static_cast<float>(screenWidth) / static_cast<float>(screenHeight), height};
}

}  // namespace plum::sdl
