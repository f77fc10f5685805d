#pragma once
// Draws a stage's tree through an SDL_Renderer. The walk visits the tree in drawing order,
// skips nodes that are inactive or destroyed, composes position and scale through the
// parent chain, clips below clipping panels (nested clips intersect) and turns images and
// labels into draw operations; the operations are then composed where they changed since
// the last frame drawn on the same target (see draw_list.h).
#include <SDL.h>

#include <vector>

#include "platform/sdl/draw_list.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/label_textures.h"
#include "platform/sdl/picture_textures.h"
#include "platform/sdl/sprite_textures.h"
#include "platform/sdl/view_transform.h"

namespace plum {
class Assets;
class Image;
class Label;
class Log;
class Node;
class Stage;
}  // namespace plum

namespace plum::sdl {

class StageRenderer {
public:
    StageRenderer(SDL_Renderer& renderer, const Assets& assets, Log& log);

    // Draws the stage's design frame filling the renderer's current target of `width` x
    // `height` pixels (letterboxed if its aspect differs).
    void draw(Stage& stage, int width, int height);
    // The two halves of draw(): compose() walks the stage and works out what changed since
    // the last frame on the same target, without touching the renderer's target (nothing
    // to draw leaves the renderer idle); paint() then draws those areas on the current
    // target. Sprites may be decoded and uploaded while composing.
    void compose(Stage& stage, int width, int height);
    void paint();
    // The areas the last compose() found changed; empty when nothing on the target did.
    const std::vector<PixelRect>& pendingAreas() const { return pending_; }

    // The next draw composes the whole frame: the target was replaced or lost its pixels.
    void forgetFrame() { previous_.clear(); }
    // With false, every frame is composed whole, every operation over black (for
    // comparison).
    void setReuseUnchanged(bool reuse) { reuse_ = reuse; }

    const std::vector<DrawOp>& lastOps() const { return previous_; }
    // Pixels composed by the last draw.
    long long lastComposedPixels() const { return composedPixels_; }
    // The areas of the target the last draw composed, none when nothing on it changed.
    const std::vector<PixelRect>& lastAreas() const { return areas_; }
    const LabelTextures& labels() const { return labels_; }
    const SpriteTextures& sprites() const { return sprites_; }

    // The transform of a stage onto a target of `width` x `height` pixels.
    static ViewTransform transformFor(const Stage& stage, int width, int height);

private:
    void collect(const Node& node, const PixelRect& clip, std::vector<DrawOp>& ops);
    void addImage(const Node& node, const Image& image, const PixelRect& clip,
                  std::vector<DrawOp>& ops);
    void addLabel(const Node& node, const Label& label, const PixelRect& clip,
                  std::vector<DrawOp>& ops);

    SDL_Renderer& renderer_;
    Fonts fonts_;
    SpriteTextures sprites_;
    PictureTextures pictures_;
    LabelTextures labels_;
    ViewTransform transform_{{1, 1}, 1, 1};
    std::vector<DrawOp> previous_;
    PixelRect previousTarget_;
    bool reuse_ = true;
    long long composedPixels_ = 0;
    std::vector<PixelRect> areas_;
    std::vector<DrawOp> ops_;  // composed, not yet painted
    std::vector<PixelRect> pending_;
    PixelRect pendingTarget_;
    long long pendingPixels_ = 0;
};

}  // namespace plum::sdl
