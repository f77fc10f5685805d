#include "platform/sdl/text_layout.h"

#include <algorithm>
#include <cmath>

namespace plum::sdl {

namespace {

// The pieces a text is wrapped from: a word, the spaces after it, or a forced break. A
// word split across runs (a colour change inside it) is several consecutive words.
struct Atom {
    enum class Kind { Word, Space, Break };
    Kind kind;
    // Index into the runs, from which the atom's pixel size and colour are looked up.
    int run;
    std::string text;
    int width = 0;
};

// The width is the sum of the atoms' widths and must change together with them; wrap() decides by
// it.
struct Line {
    std::vector<Atom> atoms;
    int width = 0;
};

// "Hi  you" followed by a newline gives a word, one space atom of two characters, a word and a
// break. Only ' ' and newline separate; a tab stays part of its word.
std::vector<Atom> atomsOf(const std::vector<TextRun>& runs) {
    std::vector<Atom> atoms;
    for (int r = 0; r < static_cast<int>(runs.size()); ++r) {
        const std::string& t = runs[static_cast<std::size_t>(r)].text;
        std::size_t i = 0;
        while (i < t.size()) {
            if (t[i] == '\n') {
                atoms.push_back({Atom::Kind::Break, r, {}});
                ++i;
                continue;
            }
            const bool space = t[i] == ' ';
            std::size_t j = i;
            while (j < t.size() && t[j] != '\n' && (t[j] == ' ') == space) ++j;
            atoms.push_back({space ? Atom::Kind::Space : Atom::Kind::Word, r, t.substr(i, j - i)});
            i = j;
        }
    }
    return atoms;
}

void trimTrailingSpaces(Line& line) {
    while (!line.atoms.empty() && line.atoms.back().kind == Atom::Kind::Space) {
        line.width -= line.atoms.back().width;
        line.atoms.pop_back();
    }
}

// Greedy wrapping of one paragraph (no breaks in it): a word goes to the next line when it
// would cross the width, unless it is the first word of its line.
std::vector<Line> wrapGreedy(std::vector<Atom> atoms, float boxWidth) {
    std::vector<Line> lines(1);
    for (std::size_t i = 0; i < atoms.size();) {
        Atom& a = atoms[i];
        if (a.kind == Atom::Kind::Space) {
            if (!lines.back().atoms.empty()) {
                lines.back().width += a.width;
                lines.back().atoms.push_back(std::move(a));
            }
            ++i;
            continue;
        }
        std::size_t end = i;
        int groupWidth = 0;
        while (end < atoms.size() && atoms[end].kind == Atom::Kind::Word)
            groupWidth += atoms[end++].width;
        Line& line = lines.back();
        if (!line.atoms.empty() && static_cast<float>(line.width + groupWidth) > boxWidth) {
            trimTrailingSpaces(line);
            lines.emplace_back();
        }
        for (; i < end; ++i) {
            lines.back().width += atoms[i].width;
            lines.back().atoms.push_back(std::move(atoms[i]));
        }
    }
    trimTrailingSpaces(lines.back());
    return lines;
}

// The words of a line: runs of word atoms between spaces.
int wordsOf(const Line& line) {
    int words = 0;
    bool inWord = false;
    for (const Atom& a : line.atoms) {
        const bool word = a.kind == Atom::Kind::Word;
        if (word && !inWord) ++words;
        inWord = word;
    }
    return words;
}

// A paragraph wrapped greedily, except that a last line of one word under a line of several
// (a word left alone, such as "hours!" under "Collect free 50 CREDITS every 4") is avoided
// where it can be: the paragraph is then wrapped at the narrowest width that keeps its
// number of lines and ends on two words or more, which shares the words out evenly.
std::vector<Line> wrapParagraph(const std::vector<Atom>& atoms, float boxWidth) {
    std::vector<Line> lines = wrapGreedy(atoms, boxWidth);
    const std::size_t n = lines.size();
    if (n < 2 || wordsOf(lines[n - 1]) != 1 || wordsOf(lines[n - 2]) < 2) return lines;
    int widest = 0;  // the widest word: no narrower width can hold it
    for (std::size_t i = 0; i < atoms.size();) {
        int word = 0;
        for (; i < atoms.size() && atoms[i].kind == Atom::Kind::Word; ++i) word += atoms[i].width;
        widest = std::max(widest, word);
        while (i < atoms.size() && atoms[i].kind != Atom::Kind::Word) ++i;
    }
    for (int width = widest; static_cast<float>(width) < boxWidth; ++width) {
        std::vector<Line> shared = wrapGreedy(atoms, static_cast<float>(width));
        if (shared.size() == n && wordsOf(shared.back()) >= 2) return shared;
    }
    return lines;
}

// Lines of the whole text: its paragraphs, split at the forced breaks, wrapped each.
std::vector<Line> wrap(std::vector<Atom> atoms, float boxWidth) {
    std::vector<Line> lines;
    std::vector<Atom> paragraph;
    auto flush = [&] {
        for (Line& line : wrapParagraph(paragraph, boxWidth)) lines.push_back(std::move(line));
        paragraph.clear();
    };
    for (Atom& a : atoms) {
        if (a.kind == Atom::Kind::Break)
            flush();
        else
            paragraph.push_back(std::move(a));
    }
    flush();
    return lines;
}

int pixelSizeOf(float designSize, float pixelScale) {
    // At least one pixel, however small the scale; 12.4 units at scale 1.5 give 18.6, so 19.
    return std::max(1, static_cast<int>(std::lround(designSize * pixelScale)));
}

TextLayout layoutAtSize(const std::vector<TextRun>& runs, const TextStyle& style, float size,
                        float boxWidth, float boxHeight, float pixelScale, TextMeasure& measure) {
    // Sizes set inside the text shrink along with the base: trying 30 for a style of 40 gives
    // 0.75, so a run of 60 becomes 45. A style size of zero leaves the runs as they are.
    const float ratio = style.fontSize > 0 ? size / style.fontSize : 1;
    std::vector<int> pixelSizes;
    for (const auto& run : runs) pixelSizes.push_back(pixelSizeOf(run.size * ratio, pixelScale));
    const int basePixels = pixelSizeOf(size, pixelScale);

    std::vector<Atom> atoms = atomsOf(runs);
    for (auto& a : atoms)
        if (a.kind != Atom::Kind::Break)
            a.width = measure.width(a.text, pixelSizes[static_cast<std::size_t>(a.run)]);
    const std::vector<Line> lines = wrap(std::move(atoms), boxWidth);

    TextLayout layout;
    layout.fontSize = size;
    struct Placed {
        std::vector<PlacedText> pieces;
        int width = 0;
    };
    std::vector<Placed> placed;
    int y = 0;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        // Pieces: consecutive atoms of one run drawn as one string, measured again whole
        // so that kerning inside them counts.
        Placed p;
        TextMeasure::Metrics lineMetrics = measure.metrics(basePixels);
        // An empty line takes its height from the base size. Any other starts afresh, so a line of
        // small text only is not held open by the base metrics.
        if (!lines[li].atoms.empty()) lineMetrics = {};
        for (const Atom& a : lines[li].atoms) {
            const int px = pixelSizes[static_cast<std::size_t>(a.run)];
            // Compares pixel sizes, not runs, so runs whose sizes round to the same pixels and
            // share a colour are joined too.
            if (!p.pieces.empty() && p.pieces.back().pixelSize == px &&
                p.pieces.back().color == runs[static_cast<std::size_t>(a.run)].color) {
                p.pieces.back().text += a.text;
            } else {
                p.pieces.push_back({a.text, px, runs[static_cast<std::size_t>(a.run)].color, 0, 0});
            }
            const auto m = measure.metrics(px);
            lineMetrics.ascent = std::max(lineMetrics.ascent, m.ascent);
            lineMetrics.height = std::max(lineMetrics.height, m.height);
            lineMetrics.lineSkip = std::max(lineMetrics.lineSkip, m.lineSkip);
        }
        for (auto& piece : p.pieces) {
            piece.x = p.width;
            // Puts all pieces on one baseline: with a line ascent of 30, a piece of ascent 20
            // starts 10 pixels lower.
            piece.y = y + lineMetrics.ascent - measure.metrics(piece.pixelSize).ascent;
            p.width += measure.width(piece.text, piece.pixelSize);
        }
        layout.width = std::max(layout.width, p.width);
        // Line spacing acts between lines, and the last adds its plain height: three lines with a
        // skip of 20, spacing 1.5 and height 18 give 60 + 18 = 78.
        if (li + 1 < lines.size()) {
            y += static_cast<int>(
                std::lround(static_cast<float>(lineMetrics.lineSkip) * style.lineSpacing));
        } else {
            layout.height = y + lineMetrics.height;
        }
        placed.push_back(std::move(p));
    }
    // Half a pixel of tolerance, since the layout is in whole pixels and the box need not be: a
    // width of 100 fits a box of 99.6.
    layout.fits = static_cast<float>(layout.width) <= boxWidth + 0.5f &&
                  static_cast<float>(layout.height) <= boxHeight + 0.5f;

    // The anchors count row by row from the upper left, so 5 is row 1, column 2: middle right.
    const int row = static_cast<int>(style.anchor) / 3;     // 0 upper, 1 middle, 2 lower
    const int column = static_cast<int>(style.anchor) % 3;  // 0 left, 1 centre, 2 right
    const float spareHeight = boxHeight - static_cast<float>(layout.height);
    // The factor gives none, half or all of the spare room. When the text is too tall the spare is
    // negative: a middle anchor then overflows evenly at both ends, a lower one at the top.
    const int dy = static_cast<int>(std::lround(spareHeight * 0.5f * static_cast<float>(row)));
    for (auto& p : placed) {
        // Each line is aligned by its own width, while the vertical shift is common to all.
        const float spareWidth = boxWidth - static_cast<float>(p.width);
        const int dx =
            static_cast<int>(std::lround(spareWidth * 0.5f * static_cast<float>(column)));
        for (auto& piece : p.pieces) {
            piece.x += dx;
            piece.y += dy;
            layout.pieces.push_back(std::move(piece));
        }
    }
    return layout;
}

}  // namespace

// With a fixed size the layout is returned even if it overflows; the caller can tell from fits.
TextLayout layoutText(const std::vector<TextRun>& runs, const TextStyle& style, float boxWidth,
                      float boxHeight, float pixelScale, TextMeasure& measure) {
    if (!style.bestFit)
        return layoutAtSize(runs, style, style.fontSize, boxWidth, boxHeight, pixelScale, measure);
    const int largest = style.bestFitMax;
    // A minimum above the maximum is lowered to it, so the loop is skipped and the text is laid
    // out once at the maximum.
    const int smallest = std::min(style.bestFitMin, largest);
    // Steps down one unit at a time with a full layout for each, so the first that fits is the
    // largest whole size that does.
    for (int size = largest; size > smallest; --size) {
        TextLayout layout = layoutAtSize(runs, style, static_cast<float>(size), boxWidth, boxHeight,
                                         pixelScale, measure);
        if (layout.fits) return layout;
    }
    // The smallest size is the last resort and is returned whether or not it fits.
    return layoutAtSize(runs, style, static_cast<float>(smallest), boxWidth, boxHeight, pixelScale,
                        measure);
}

}  // namespace plum::sdl
