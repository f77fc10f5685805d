/*
 * Turns labels into textures and keeps one entry per label. get() gathers all that the pixels
 * depend on into a style and calls raster() only when the label is new or its style differs from
 * the stored one. raster() parses, lays out and renders the text, blends outline and glyphs on one
 * canvas with composeOver() and uploads the result. endFrame() drops stale entries by the frame
 * number get() stamps on them, then advances that number, so it belongs once after each frame's
 * drawing.
 */
#include "platform/sdl/label_textures.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/sdl/rich_text.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/text_layout.h"

namespace plum::sdl {

namespace {

// An entry last drawn in frame 10 survives the end of frame 70, a difference of 60, and goes at
// the end of frame 71.
constexpr std::int64_t kKeepFrames = 60;

// Clamping first keeps the result within 0 to 255; 0.5 gives 127.5, which rounds to 128.
Uint8 byteOf(float channel) {
    return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255));
}

SDL_Color sdlColor(Color c) {
    return {byteOf(c.r), byteOf(c.g), byteOf(c.b), byteOf(c.a)};
}

struct Offset {
    int x, y;
};

}  // namespace

bool LabelTextures::Style::operator==(const Style& o) const {
    auto sameOutline = [](const std::optional<Label::Outline>& a,
                          const std::optional<Label::Outline>& b) {
        if (a.has_value() != b.has_value()) return false;
        // Here both are present or both absent, so an absent first one means they are equal.
        return !a || (a->color == b->color && a->distance == b->distance);
    };
    return font == o.font && text == o.text && fontSize == o.fontSize &&
           bestFitMin == o.bestFitMin && bestFitMax == o.bestFitMax && bestFit == o.bestFit &&
           richText == o.richText && color == o.color && anchor == o.anchor &&
           lineSpacing == o.lineSpacing && sameOutline(outline, o.outline) &&
           boxWidth == o.boxWidth && boxHeight == o.boxHeight && pixelScale == o.pixelScale;
}

// Both surfaces must hold 32-bit pixels with alpha in the top byte, since the pixels are read and
// written directly. Rows are stepped in bytes because the pitch may exceed the row's pixels.
void composeOver(SDL_Surface& dst, SDL_Surface& src, int x, int y) {
    // Clips to the destination: with x = -3 and a source 10 wide, columns 0 to 6 are written,
    // beginning with source column 3.
    const int x0 = std::max(0, x);
    const int y0 = std::max(0, y);
    const int x1 = std::min(dst.w, x + src.w);
    const int y1 = std::min(dst.h, y + src.h);
    for (int py = y0; py < y1; ++py) {
        auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst.pixels) + py * dst.pitch);
        const auto* s = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src.pixels) +
                                                        (py - y) * src.pitch);
        for (int px = x0; px < x1; ++px) {
            const Uint32 sp = s[px - x];
            const Uint32 sa = sp >> 24;
            if (sa == 0) continue;
            const Uint32 dp = d[px];
            const Uint32 da = dp >> 24;
            // out = s + d (1 - sa), in premultiplied terms, back to straight alpha.
            const Uint32 dw = da * (255 - sa);  // destination weight, scale 255 * 255
            const Uint32 oa = sa * 255 + dw;    // scale 255 * 255
            if (oa == 0) continue;
            // White at alpha 128 over opaque black has dw = 32385 and oa = 65025, which gives
            // alpha 255 and 128 in each channel. The sum peaks near 255 * 65025, well within 32
            // bits, and oa / 2 makes the division round to nearest.
            auto channel = [&](int shift) {
                const Uint32 sc = (sp >> shift) & 0xff;
                const Uint32 dc = (dp >> shift) & 0xff;
                return ((sc * sa * 255 + dc * dw + oa / 2) / oa) << shift;
            };
            d[px] = (((oa + 127) / 255) << 24) | channel(16) | channel(8) | channel(0);
        }
    }
}

// Entries are keyed by the label's address; if a new label reuses an old address, the style
// comparison decides whether the stored pixels still fit. The returned pointer leads into the
// entry, so it must not be kept past endFrame(), which may erase it.
std::optional<LabelTextures::Placed> LabelTextures::get(const Label& label, int boxWidth,
                                                        int boxHeight, float pixelScale) {
    Style style{label.font,    label.text,     label.fontSize, label.bestFitMin, label.bestFitMax,
                label.bestFit, label.richText, label.color,    label.anchor,     label.lineSpacing,
                label.outline, boxWidth,       boxHeight,      pixelScale};
    auto it = entries_.find(&label);
    if (it == entries_.end()) {
        it = entries_.emplace(&label, Entry{style, {}, 0, 0, frame_}).first;
        raster(it->second);
    } else if (!(it->second.style == style)) {
        it->second.style = std::move(style);
        raster(it->second);
    }
    Entry& e = it->second;
    e.lastUsed = frame_;
    // Empty text or failed rendering also leaves an entry, so it is not tried again until the
    // style changes.
    if (!e.texture.texture) return std::nullopt;
    return Placed{&e.texture, e.x, e.y};
}

void LabelTextures::raster(Entry& e) {
    ++rasterCount_;
    // Cleared first, so that an early return below leaves no texture of the former style.
    e.texture = {};
    const Style& s = e.style;
    if (s.text.empty() || s.pixelScale <= 0) return;
    TextStyle textStyle{static_cast<float>(s.fontSize),
                        s.bestFit,
                        s.bestFitMin,
                        s.bestFitMax,
                        s.anchor,
                        s.lineSpacing};
    const auto runs = parseRichText(s.text, textStyle.fontSize, s.color, s.richText);
    Fonts::Measure measure(fonts_, s.font);
    const TextLayout layout = layoutText(runs, textStyle, static_cast<float>(s.boxWidth),
                                         static_cast<float>(s.boxHeight), s.pixelScale, measure);

    // Glyphs of every piece, in the text's colours and, for the outline, in its colour.
    struct Glyphs {
        SurfacePtr text, outline;
        int x, y;
    };
    std::vector<Glyphs> glyphs;
    Offset shift{0, 0};
    if (s.outline) {
        // The sign of the distance is dropped because copies go to all four diagonals: (1, -1) at
        // scale 2 shifts by 2 pixels on both axes.
        shift = {static_cast<int>(std::lround(std::fabs(s.outline->distance.x) * s.pixelScale)),
                 static_cast<int>(std::lround(std::fabs(s.outline->distance.y) * s.pixelScale))};
    }
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const PlacedText& piece : layout.pieces) {
        TTF_Font* font = fonts_.font(s.font, piece.pixelSize);
        if (!font) continue;
        Glyphs g{
            SurfacePtr(TTF_RenderUTF8_Blended(font, piece.text.c_str(), sdlColor(piece.color))),
            nullptr, piece.x, piece.y};
        if (!g.text) continue;
        if (s.outline) {
            Color oc = s.outline->color;
            // The outline fades with its text: 0.5 on a piece of alpha 0.5 gives 0.25.
            oc.a *= piece.color.a;
            g.outline.reset(TTF_RenderUTF8_Blended(font, piece.text.c_str(), sdlColor(oc)));
        }
        // Bounds grow by the shift on each side. A piece at x = 0 with a shift of 2 makes left -2,
        // so its text starts in canvas column 2 and its leftmost outline copy in column 0.
        left = std::min(left, g.x - shift.x);
        top = std::min(top, g.y - shift.y);
        right = std::max(right, g.x + g.text->w + shift.x);
        bottom = std::max(bottom, g.y + g.text->h + shift.y);
        glyphs.push_back(std::move(g));
    }
    if (glyphs.empty()) return;

    SurfacePtr canvas = makeSurface(right - left, bottom - top);
    if (!canvas) return;
    SDL_FillRect(canvas.get(), nullptr, 0);
    // The outline: four copies offset diagonally, under the text.
    for (const Glyphs& g : glyphs) {
        if (!g.outline) continue;
        for (const Offset o : {Offset{-1, -1}, Offset{1, -1}, Offset{-1, 1}, Offset{1, 1}})
            composeOver(*canvas, *g.outline, g.x - left + o.x * shift.x, g.y - top + o.y * shift.y);
    }
    // A separate pass after all outlines, so that no piece's outline covers a neighbour's text.
    for (const Glyphs& g : glyphs) composeOver(*canvas, *g.text, g.x - left, g.y - top);
    e.texture = uploadTexture(renderer_, *canvas);
    // Negative when the outline or text reaches beyond the label's rectangle.
    e.x = left;
    e.y = top;
}

void LabelTextures::endFrame() {
    std::erase_if(entries_,
                  [this](const auto& kv) { return frame_ - kv.second.lastUsed > kKeepFrames; });
    ++frame_;
}

}  // namespace plum::sdl
