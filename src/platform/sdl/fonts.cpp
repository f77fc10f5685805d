#include "platform/sdl/fonts.h"

#include "runtime/assets.h"
#include "runtime/log.h"
#include "runtime/regular_file.h"

namespace plum::sdl {

Fonts::Fonts(const Assets& assets, Log& log) : assets_(assets), log_(log) {
    TTF_Init();
}

Fonts::~Fonts() {
    for (auto& [key, font] : open_)
        if (font) TTF_CloseFont(font);
    TTF_Quit();
}

namespace {

// Larger than any font a game ships; the cap keeps a wrong file from filling the memory.
constexpr std::size_t kLargestFontFile = std::size_t{64} << 20;
// The size at which a font file is tried once, to find a damaged one before any text.
constexpr int kProbeSize = 12;

TTF_Font* openFont(const std::vector<char>& bytes, int pixelSize) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
}

}  // namespace

const std::vector<char>* Fonts::usable(const std::string& path) {
    if (auto it = files_.find(path); it != files_.end())
        return it->second.empty() ? nullptr : &it->second;
    std::vector<char> bytes;
    if (const auto file = assets_.fontFile(path)) {
        const ReadFile read = readRegularFile(*file, kLargestFontFile);
        if (!read.bytes) {
            log_.write("Cannot read font " + path + ": the file " + read.error);
        } else if (read.bytes->empty()) {
            log_.write("Cannot read font " + path + ": the file is empty");
        } else {
            bytes.assign(read.bytes->begin(), read.bytes->end());
            if (TTF_Font* probe = openFont(bytes, kProbeSize)) {
                TTF_CloseFont(probe);
            } else {
                log_.write("Cannot read font " + path + ": the file is damaged (" + TTF_GetError() +
                           ")");
                bytes.clear();
            }
        }
    } else {
        log_.write("Unknown font " + path);
    }
    auto& stored = files_.emplace(path, std::move(bytes)).first->second;
    return stored.empty() ? nullptr : &stored;
}

const std::string& Fonts::fallbackFor(const std::string& path) {
    if (auto it = fallbacks_.find(path); it != fallbacks_.end()) return it->second;
    std::string chosen;
    for (const std::string& other : assets_.fontPaths()) {
        if (other != path && usable(other)) {
            chosen = other;
            break;
        }
    }
    log_.write(chosen.empty() ? "No font to set the text of " + path + " in"
                              : "The text of " + path + " is set in " + chosen);
    return fallbacks_.emplace(path, std::move(chosen)).first->second;
}

TTF_Font* Fonts::font(const std::string& path, int pixelSize) {
    const auto key = std::make_pair(path, pixelSize);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    TTF_Font* font = nullptr;
    const std::vector<char>* bytes = usable(path);
    if (!bytes) {
        const std::string& fallback = fallbackFor(path);
        if (!fallback.empty()) bytes = usable(fallback);
    }
    if (bytes) {
        font = openFont(*bytes, pixelSize);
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
    TTF_SizeUTF8(f, std::string(text).c_str(), &w, &h);
    return w;
}

}  // namespace plum::sdl
