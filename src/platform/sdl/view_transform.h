#pragma once
// How the design frame maps onto an output of pixels, as an orthographic camera does: the
// frame is centred, y points up, its height is twice the camera's half-height in design
// units, and it keeps its aspect ratio, so an output of another shape gets bars on two
// sides (letterbox). Pointer positions map back through the same transform.
#include "runtime/geometry.h"

namespace plum::sdl {

// A rectangle in output pixels: top-left corner, y pointing down.
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    bool empty() const { return w <= 0 || h <= 0; }
    PixelRect intersect(const PixelRect& o) const;
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class ViewTransform {
public:
    // `designSize` in design units; `outputWidth` x `outputHeight` in pixels.
    ViewTransform(Vec2 designSize, int outputWidth, int outputHeight);

    // The part of the output the design frame fills; the rest are bars.
    const PixelRect& viewport() const { return viewport_; }
    // Pixels covered by one design unit.
    float pixelsPerUnit() const { return ppu_; }

    // A design point to output pixels (fractional).
    Vec2 toPixels(Vec2 design) const;
    // A design rectangle to whole output pixels. The corner is rounded and the size rounded
    // up on its own: a moving rectangle keeps its size in pixels (and its texture) wherever
    // it lies, and two rectangles that meet in design units meet or overlap by a pixel in the
    // output, never leaving a column of what lies beneath between them.
    PixelRect toPixels(const Rect& design) const;
    // An output pixel position back to design units.
    Vec2 toDesign(float px, float py) const;

    // The same mapping, but relative to the viewport's top-left corner (drawing into a
    // frame the size of the viewport).
    ViewTransform inViewport() const;

private:
    ViewTransform() = default;
    PixelRect viewport_;
    float ppu_ = 1;
    Vec2 origin_;  // output pixel of the design frame's centre
};

// The design frame: `halfHeight` x 2 high, as wide as the screen's aspect ratio makes it.
Vec2 designFrameSize(float halfHeight, int screenWidth, int screenHeight);

}  // namespace plum::sdl
