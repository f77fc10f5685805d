/*
 * Turns a stage's node tree into a flat list of draw operations and repaints the parts of the
 * target that differ from the last painted list. compose() fills ops_ and pending_, and paint()
 * consumes both and moves ops_ into previous_, which the next compose() compares against. Each
 * paint() therefore needs its own compose() first: a second one would leave previous_ empty.
 * Operations hold raw pointers to textures owned by the sprite, picture and label caches.
 */
#include "platform/sdl/stage_renderer.h"

#include <algorithm>
#include <cmath>

#include "runtime/stage.h"
#include "runtime/ui.h"

namespace plum::sdl {

namespace {

// Above this share of the frame, composing the whole frame once is cheaper than parts.
constexpr double kWholeFrameShare = 0.6;

// Clamps before rounding, so a tint product above 1 gives 255 instead of wrapping; 0.5 gives
// 127.5, rounded to 128.
Uint8 byteOf(float channel) {
    return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255));
}

}  // namespace

StageRenderer::StageRenderer(SDL_Renderer& renderer, const Assets& assets, Log& log)
    : renderer_(renderer),
      fonts_(assets, log),
      sprites_(renderer, assets, log),
      pictures_(renderer),
      labels_(renderer, fonts_) {}

ViewTransform StageRenderer::transformFor(const Stage& stage, int width, int height) {
    const Screen& screen = stage.screen();
    return ViewTransform(designFrameSize(stage.cameraHalfHeight(), screen.width, screen.height),
                         width, height);
}

void StageRenderer::draw(Stage& stage, int width, int height) {
    compose(stage, width, height);
    paint();
}

void StageRenderer::compose(Stage& stage, int width, int height) {
    // Set before the walk, because collect(), addImage() and addLabel() all read transform_.
    transform_ = transformFor(stage, width, height);
    const PixelRect target{0, 0, width, height};
    std::vector<DrawOp> ops;
    sprites_.beginBatch();
    collect(stage.root(), transform_.viewport(), ops);
    if (sprites_.endBatch()) {
        // Sprites were decoded for this frame: walk again with them all at hand.
        ops.clear();
        collect(stage.root(), transform_.viewport(), ops);
    }

    std::vector<PixelRect> areas;
    if (reuse_ && target == previousTarget_)
        areas = mergeAreas(changedAreas(previous_, ops));
    else
        areas = {target};
    long long pixels = 0;
    for (const auto& a : areas) pixels += static_cast<long long>(a.w) * a.h;
    // For a 1000 x 500 target the limit is 300000 pixels: changed areas totalling 320000 are
    // replaced by the one full area of 500000.
    if (pixels > kWholeFrameShare * width * height) {
        areas = {target};
        pixels = static_cast<long long>(width) * height;
    }
    areas.erase(
        std::remove_if(areas.begin(), areas.end(), [](const PixelRect& a) { return a.empty(); }),
        areas.end());
    ops_ = std::move(ops);
    pending_ = std::move(areas);
    pendingTarget_ = target;
    pendingPixels_ = pixels;
}

void StageRenderer::paint() {
    for (const auto& area : pending_) drawOps(renderer_, ops_, area, reuse_);
    composedPixels_ = pendingPixels_;
    areas_ = std::move(pending_);
    pending_.clear();
    previous_ = std::move(ops_);
    ops_.clear();
    previousTarget_ = pendingTarget_;
    // The caches may drop textures here, so this comes after drawOps() has used the pointers held
    // in the operations.
    sprites_.endFrame();
    pictures_.endFrame();
    labels_.endFrame();
}

void StageRenderer::collect(const Node& node, const PixelRect& clip, std::vector<DrawOp>& ops) {
    if (!node.active || !node.alive()) return;
    PixelRect inner = clip;
    // Narrowed before the node's own image and label are added, so a ClipRect cuts those as well
    // as its children.
    if (node.get<ClipRect>()) inner = clip.intersect(transform_.toPixels(node.worldRect()));
    if (inner.empty()) return;
    if (const auto* image = node.get<Image>(); image && image->enabled)
        addImage(node, *image, inner, ops);
    if (const auto* label = node.get<Label>(); label && label->enabled)
        addLabel(node, *label, inner, ops);
    // Children follow their parent in the list and so are drawn over it.
    for (const auto& child : node.children()) collect(*child, inner, ops);
}

void StageRenderer::addImage(const Node& node, const Image& image, const PixelRect& clip,
                             std::vector<DrawOp>& ops) {
    Color tint = image.pressedTint;
    if (const auto* button = node.get<Button>();
        button && !button->interactable && button->target == &image)
        tint = Button::kDisabledTint;
    const Color c{image.color.r * tint.r, image.color.g * tint.g, image.color.b * tint.b,
                  image.color.a * tint.a};
    const PixelRect dst = transform_.toPixels(node.worldRect());
    // Tested before any texture is looked up, so an invisible or fully clipped image never causes
    // a sprite to be decoded.
    if (dst.empty() || byteOf(c.a) == 0 || dst.intersect(clip).empty()) return;
    DrawOp op;
    op.dst = dst;
    if (image.lookScale != 1) {
        // The same picture, scaled about its centre when copied.
        const int w = static_cast<int>(std::lround(static_cast<float>(dst.w) * image.lookScale));
        const int h = static_cast<int>(std::lround(static_cast<float>(dst.h) * image.lookScale));
        // With x 10, width 100 and lookScale 0.9, the width becomes 90 and x becomes 15.
        op.dst = {dst.x + (dst.w - w) / 2, dst.y + (dst.h - h) / 2, w, h};
    }
    op.clip = clip;
    op.color = {byteOf(c.r), byteOf(c.g), byteOf(c.b), byteOf(c.a)};
    const std::string& sprite = image.shownSprite();
    if (image.picture) {
        const Texture* t = pictures_.get(image.picture);
        if (!t) return;
        op.texture = t->texture.get();
        op.textureId = t->id;
        op.src = {0, 0, t->width, t->height};
        op.blend = !t->opaque || op.color.a < 255;
        ops.push_back(op);
        return;
    }
    if (sprite.empty()) {
        op.blend = op.color.a < 255;
        ops.push_back(op);
        return;
    }
    const Vec2 scale = node.worldScale();
    // The larger axis decides, without its sign: at 1.5 pixels per unit, a scale of (1, -2) gives
    // 3.
    const float unitPixels =
        transform_.pixelsPerUnit() * std::max(std::fabs(scale.x), std::fabs(scale.y));
    // Asks for the size in dst, not op.dst, so a changing lookScale reuses one cached texture.
    const Texture* t =
        sprites_.get(sprite, image.kind == Image::Kind::Sliced, dst.w, dst.h, unitPixels);
    // Also taken on the first walk for a sprite merely noted in the batch; the second walk adds
    // it.
    if (!t) return;
    op.texture = t->texture.get();
    op.textureId = t->id;
    op.src = {0, 0, t->width, t->height};
    op.blend = !t->opaque || op.color.a < 255;
    ops.push_back(op);
}

void StageRenderer::addLabel(const Node& node, const Label& label, const PixelRect& clip,
                             std::vector<DrawOp>& ops) {
    const PixelRect box = transform_.toPixels(node.worldRect());
    const float pixelScale = transform_.pixelsPerUnit() * std::fabs(node.worldScale().y);
    const auto placed = labels_.get(label, box.w, box.h, pixelScale);
    if (!placed) return;
    DrawOp op;
    op.texture = placed->texture->texture.get();
    op.textureId = placed->texture->id;
    op.src = {0, 0, placed->texture->width, placed->texture->height};
    op.dst = {box.x + placed->x, box.y + placed->y, placed->texture->width,
              placed->texture->height};
    op.clip = clip;
    op.blend = true;
    // Checked only now because the covered area comes from the placed texture's size, not the
    // node's box.
    if (op.dst.intersect(clip).empty()) return;
    ops.push_back(op);
}

}  // namespace plum::sdl
