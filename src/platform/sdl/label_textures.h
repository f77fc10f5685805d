#pragma once
// Labels set as textures: each label's text is laid out and rasterised once, with its
// outline, and set again only when its text, its style or its size in pixels changes.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/sdl/fonts.h"
#include "platform/sdl/texture.h"
#include "runtime/ui.h"

namespace plum::sdl {

class LabelTextures {
public:
    LabelTextures(SDL_Renderer& renderer, Fonts& fonts) : renderer_(renderer), fonts_(fonts) {}

    struct Placed {
        const Texture* texture;
        int x;  // pixels from the label rectangle's top-left corner
        int y;
    };
    // The label drawn in a rectangle of `boxWidth` x `boxHeight` pixels, with
    // `pixelScale` pixels per design unit. Empty when there is nothing to draw.
    std::optional<Placed> get(const Label& label, int boxWidth, int boxHeight, float pixelScale);

    // Drops the textures of labels not drawn for a while.
    void endFrame();

    // How many times labels were rasterised (tests check it stays put).
    std::int64_t rasterCount() const { return rasterCount_; }

private:
    // Everything the pixels of a label depend on.
    struct Style {
        std::string font, text;
        int fontSize, bestFitMin, bestFitMax;
        bool bestFit, richText;
        Color color;
        TextAnchor anchor;
        float lineSpacing;
        std::optional<Label::Outline> outline;
        int boxWidth, boxHeight;
        float pixelScale;
        bool operator==(const Style& o) const;
    };
    struct Entry {
        Style style;
        Texture texture;
        int x = 0, y = 0;
        std::int64_t lastUsed = 0;
    };

    void raster(Entry& entry);

    SDL_Renderer& renderer_;
    Fonts& fonts_;
    std::map<const Label*, Entry> entries_;
    std::int64_t frame_ = 0;
    std::int64_t rasterCount_ = 0;
};

// Draws `src` over `dst` at (x, y) with straight (not premultiplied) alpha on both, as
// "over" composition defines it; SDL's own blit darkens edges over transparent pixels.
void composeOver(SDL_Surface& dst, SDL_Surface& src, int x, int y);

}  // namespace plum::sdl
