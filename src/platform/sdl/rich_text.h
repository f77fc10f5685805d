#pragma once
// The inline markup of label texts: <size=N>...</size> sets the size of the enclosed
// characters in design units, <color=#RRGGBB>...</color> or <color=#RRGGBBAA> their
// colour. Tags nest; a tag that is malformed or closes nothing open is shown as text, and
// tags still open at the end apply to the end.
#include <string>
#include <string_view>
#include <vector>

#include "runtime/geometry.h"

namespace plum::sdl {

struct TextRun {
    std::string text;
    float size = 0;  // design units
    Color color;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Splits `text` into runs of one size and colour. With `markup` false the whole text is
// one run in the base size and colour. Runs never share a size and colour with the run
// before them, and none is empty.
std::vector<TextRun> parseRichText(std::string_view text, float baseSize, Color baseColor,
                                   bool markup = true);

}  // namespace plum::sdl
