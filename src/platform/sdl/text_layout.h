#pragma once
// Lays out a label's text in its rectangle: lines wrapped at spaces to the rectangle's
// width and broken at '\n', each line aligned left, centred or right, the block aligned to
// the top, middle or bottom, lines spaced by the line spacing. With best fit the largest
// font size from the best-fit range that makes the text fit is taken (the smallest when
// none does). Works in output pixels; the font is reached through TextMeasure, so the
// layout can be checked without a font file.
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/rich_text.h"
#include "runtime/ui.h"

namespace plum::sdl {

class TextMeasure {
public:
    struct Metrics {
        int ascent = 0;    // pixels from the top of a line's glyph box to its baseline
        int height = 0;    // pixels of the glyph box: ascent plus descent
        int lineSkip = 0;  // pixels from one baseline to the next at line spacing 1
    };
    virtual ~TextMeasure() = default;
    virtual Metrics metrics(int pixelSize) = 0;
    virtual int width(std::string_view text, int pixelSize) = 0;
};

struct TextStyle {
    float fontSize = Label::kDefaultFontSize;  // design units
    bool bestFit = false;
    int bestFitMin = Label::kDefaultBestFitMin;
    int bestFitMax = Label::kDefaultBestFitMax;
    TextAnchor anchor = TextAnchor::UpperLeft;
    float lineSpacing = 1;
};

// One piece of one line, drawn as one string: its glyph box's top-left corner in pixels
// relative to the rectangle's top-left corner.
struct PlacedText {
    std::string text;
    int pixelSize = 0;
    Color color;
    int x = 0;
    int y = 0;
    friend bool operator==(const PlacedText&, const PlacedText&) = default;
};

struct TextLayout {
    float fontSize = 0;  // design units, after best fit
    bool fits = false;   // every line within the width, the block within the height
    int width = 0;       // widest line, pixels
    int height = 0;      // the block, pixels
    std::vector<PlacedText> pieces;
};

// `runs` come from parseRichText at the style's font size; `boxWidth` x `boxHeight` is
// the rectangle in pixels and `pixelScale` the pixels of one design unit of font size.
TextLayout layoutText(const std::vector<TextRun>& runs, const TextStyle& style, float boxWidth,
                      float boxHeight, float pixelScale, TextMeasure& measure);

}  // namespace plum::sdl
