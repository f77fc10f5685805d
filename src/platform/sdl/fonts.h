#pragma once
// Fonts by resource path through SDL2_ttf: each font file is opened once, read from the file
// as the text needs it, and set to each pixel size a label asks for in turn. One open font
// per file: each font SDL2_ttf opens keeps its own copy of the shaping tables and glyphs
// (about 250 KB for the game's main font), which a font per size multiplied. A font that is
// missing, unreadable or damaged is logged once, and its text is set in another font of the
// assets instead, so captions never vanish without a word.
#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "platform/sdl/text_layout.h"

namespace plum {
class Assets;
class Log;
}  // namespace plum

namespace plum::sdl {

class Fonts {
public:
    Fonts(const Assets& assets, Log& log);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The font at `pixelSize`, or the one its text falls back to; null only when no font
    // of the assets can be used. Valid until the next call: it is the font of every size.
    TTF_Font* font(const std::string& path, int pixelSize);

    // Measures with one font, as text layout needs.
    class Measure : public TextMeasure {
    public:
        Measure(Fonts& fonts, std::string path) : fonts_(fonts), path_(std::move(path)) {}
        Metrics metrics(int pixelSize) override;
        int width(std::string_view text, int pixelSize) override;

    private:
        Fonts& fonts_;
        std::string path_;
    };

private:
    // The font's file once it is known to open as a font; null otherwise.
    const std::filesystem::path* usable(const std::string& path);
    // The font whose text is set in place of an unusable one's; empty when there is none.
    const std::string& fallbackFor(const std::string& path);

    const Assets& assets_;
    Log& log_;
    std::map<std::string, std::filesystem::path> files_;  // empty: could not be used
    std::map<std::string, std::string> fallbacks_;
    struct Face {
        TTF_Font* font = nullptr;
        int pixelSize = 0;  // the size it is set to now
    };
    std::map<std::filesystem::path, Face> faces_;  // each usable file's font
};

}  // namespace plum::sdl
