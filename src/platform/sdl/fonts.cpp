#include "platform/sdl/fonts.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runtime/assets.h"
#include "runtime/log.h"
#include "runtime/regular_file.h"

namespace plum::sdl {

Fonts::Fonts(const Assets& assets, Log& log) : assets_(assets), log_(log) {
    TTF_Init();
}

Fonts::~Fonts() {
    for (auto& [file, face] : faces_)
        if (face.font) TTF_CloseFont(face.font);
    TTF_Quit();
}

namespace {

// Larger than any font a game ships; the cap keeps a wrong file from being taken for one.
constexpr std::size_t kLargestFontFile = std::size_t{64} << 20;
// The size at which a font file is tried once, to find a damaged one before any text.
constexpr int kProbeSize = 12;

// A font file opened at a size, or null with the reason. SDL2_ttf reads a font through a
// stream in any case and keeps what it uses of it, so the file is read as the text needs
// it: a copy of the whole file in memory would only sit beside what it keeps.
TTF_Font* openFont(const std::filesystem::path& file, int pixelSize, std::string& error) {
    const OpenFile open = openRegularFile(file, kLargestFontFile);
    if (open.fd < 0) {
        error = "the file " + open.error;
        return nullptr;
    }
    if (open.size == 0) {
        ::close(open.fd);
        error = "the file is empty";
        return nullptr;
    }
    std::FILE* stream = ::fdopen(open.fd, "rb");
    if (!stream) {
        error = std::string("the file cannot be read (") + std::strerror(errno) + ")";
        ::close(open.fd);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFP(stream, SDL_TRUE);
    if (!rw) {
        error = std::string("the file cannot be read (") + SDL_GetError() + ")";
        std::fclose(stream);
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFontRW(rw, 1, pixelSize);  // closes the file on failure
    if (!font) error = std::string("the file is damaged (") + TTF_GetError() + ")";
    return font;
}

}  // namespace

const std::filesystem::path* Fonts::usable(const std::string& path) {
    if (auto it = files_.find(path); it != files_.end())
        return it->second.empty() ? nullptr : &it->second;
    std::filesystem::path usableFile;
    if (const auto file = assets_.fontFile(path)) {
        std::string error;
        if (TTF_Font* probe = openFont(*file, kProbeSize, error)) {
            // Kept: every size of the file's text is set with it.
            TTF_SetFontHinting(probe, TTF_HINTING_LIGHT);
            faces_[*file] = Face{probe, kProbeSize};
            usableFile = *file;
        } else {
            log_.write("Cannot read font " + path + ": " + error);
        }
    } else {
        log_.write("Unknown font " + path);
    }
    auto& stored = files_.emplace(path, std::move(usableFile)).first->second;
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
    const std::filesystem::path* file = usable(path);
    if (!file) {
        const std::string& fallback = fallbackFor(path);
        if (!fallback.empty()) file = usable(fallback);
    }
    if (!file) return nullptr;
    Face& face = faces_.at(*file);
    if (face.font && face.pixelSize != pixelSize) {
        if (TTF_SetFontSize(face.font, pixelSize) != 0) {
            log_.write("Cannot set font " + file->string() + " at " + std::to_string(pixelSize) +
                       " px: " + TTF_GetError());
            return nullptr;
        }
        face.pixelSize = pixelSize;
    }
    return face.font;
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
