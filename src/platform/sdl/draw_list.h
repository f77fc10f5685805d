#pragma once
// One frame's drawing as a list of plain operations, and what changed between two frames.
// A frame keeps the pixels of the last one and composes again only the areas where the
// operations differ: a pixel is drawn by the same operations in the same order as before
// everywhere else, so it is already right. This is how the static layers (background,
// panels, captions) are cached: they are drawn once and stay, and only what moves is
// composed again, with everything above and below it, every frame.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/view_transform.h"

namespace plum::sdl {

struct DrawOp {
    std::uint64_t textureId = 0;  // 0: a filled rectangle
    SDL_Texture* texture = nullptr;
    PixelRect src;
    PixelRect dst;
    PixelRect clip;
    SDL_Color color{255, 255, 255, 255};  // texture modulation, or the fill colour
    bool blend = true;

    // The pixels the operation can touch.
    PixelRect bounds() const { return dst.intersect(clip); }
    // Same pixels from the same source (the texture pointer is not compared: ids are).
    bool sameAs(const DrawOp& o) const;
};

// Areas of the frame whose pixels may differ between `before` and `after`: those of the
// operations that only one of the two frames has, or that moved in the drawing order.
std::vector<PixelRect> changedAreas(const std::vector<DrawOp>& before,
                                    const std::vector<DrawOp>& after);

// Merges overlapping or touching areas into their bounding rectangles, so no pixel is
// composed twice.
std::vector<PixelRect> mergeAreas(std::vector<PixelRect> areas);

// Draws operations on the renderer's current target, restricted to `area`. With
// `skipHidden`, drawing starts from the last operation that paints all of `area` opaquely,
// since nothing before it shows; without, every operation is drawn over black (the plain
// way, which the frame cache is checked against).
void drawOps(SDL_Renderer& renderer, const std::vector<DrawOp>& ops, const PixelRect& area,
             bool skipHidden = true);

}  // namespace plum::sdl
