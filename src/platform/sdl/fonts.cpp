/*
 * Reads font files into memory, opens them at the sizes asked for and measures text with them.
 * Both caches also keep failures, so a bad path is looked up and logged once. Open fonts go on
 * reading from the cached bytes, which must stay in place and unchanged until the fonts are
 * closed.
 */
#include "platform/sdl/fonts.h"

#include <fstream>
#include <iterator>

#include "runtime/assets.h"
#include "runtime/log.h"

namespace plum::sdl {

Fonts::Fonts(const Assets& assets, Log& log) : assets_(assets), log_(log) {
    TTF_Init();
}

Fonts::~Fonts() {
    // Fonts have to be closed before TTF_Quit shuts the library down; null entries are remembered
    // failures.
    for (auto& [key, font] : open_)
        if (font) TTF_CloseFont(font);
    TTF_Quit();
}

const std::vector<char>* Fonts::data(const std::string& path) {
    if (auto it = files_.find(path); it != files_.end())
        return it->second.empty() ? nullptr : &it->second;
    std::vector<char> bytes;
    if (const auto file = assets_.fontFile(path)) {
        std::ifstream in(*file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes.empty()) log_.write("Cannot read font " + path);
    } else {
        log_.write("Unknown font " + path);
    }
    auto& stored = files_.emplace(path, std::move(bytes)).first->second;
    return stored.empty() ? nullptr : &stored;
}

TTF_Font* Fonts::font(const std::string& path, int pixelSize) {
    const auto key = std::make_pair(path, pixelSize);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    TTF_Font* font = nullptr;
    if (const auto* bytes = data(path)) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        // The 1 hands the stream to SDL_ttf, which closes it; the bytes themselves stay owned by
        // files_.
        font = TTF_OpenFontRW(rw, 1, pixelSize);
        if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    open_.emplace(key, font);
    return font;
}

TextMeasure::Metrics Fonts::Measure::metrics(int pixelSize) {
    TTF_Font* f = fonts_.font(path_, pixelSize);
    if (!f) return {};
    return {TTF_FontAscent(f), TTF_FontHeight(f), TTF_FontLineSkip(f)};
}

int Fonts::Measure::width(std::string_view text, int pixelSize) {
    TTF_Font* f = fonts_.font(path_, pixelSize);
    if (!f || text.empty()) return 0;
    int w = 0;
    int h = 0;
    // A string_view need not end in a zero byte, which the C function requires, so the text is
    // copied.
    TTF_SizeUTF8(f, std::string(text).c_str(), &w, &h);
    return w;
}

}  // namespace plum::sdl
