/*
 * Turns short sprite descriptions into real files and a drawable scene. An AssetFolder writes the
 * PNG files and builds the manifest that names them; a DrawnStage loads that manifest and sets up
 * a stage on it; addImage fills the node tree. The tests then draw the stage through an Offscreen
 * and read single pixels back with pixelAt. Giving each raster of a sprite its own colour lets one
 * pixel tell which file the renderer chose. The files have to exist while drawing goes on, because
 * a raster can be decoded again for a new size.
 */
#pragma once
// Test assets made on the fly (sprites of plain colours, with their 2x rasters in another
// colour, and a manifest), the project's own font, and a stage drawn by the software
// renderer, so drawing can be checked pixel by pixel without a display.
#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/rules/random.h"
#include "platform/headless/recording_audio.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/sdl_handles.h"
#include "runtime/assets.h"
#include "runtime/log.h"
#include "runtime/stage.h"
#include "runtime/ui.h"
#include "runtime/wall_clock.h"
#include "support/temp_folder.h"

namespace plum::sdl::test {

// Tests fill this by position in braces, so the order of the fields matters. Sizes and borders are
// in pixels of the 1x raster: a 10 x 10 sprite with furtherScale 1.5 yields files of 10, 20 and 15
// pixels a side.
struct Sprite {
    std::string path;
    int width, height;
    SDL_Color color;    // of the 1x raster
    SDL_Color color2x;  // of the 2x raster
    std::optional<SliceBorder> border;
    SDL_Color borderColor{0, 0, 0, 0};  // painted over the border band when set
    float furtherScale = 0;             // when set, a further raster at this scale
    SDL_Color furtherColor{0, 0, 0, 0};
};

inline bool sameColor(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The first font file of the project's assets.
inline std::filesystem::path projectFont() {
    const char* root = std::getenv("PLUM_SOURCE_DIR");
    const std::filesystem::path fonts =
        std::filesystem::path(root ? root : ".") / "assets" / "Fonts";
    // With the error code, a missing folder gives an empty loop instead of an exception, and the
    // empty path returned leaves the font out of the manifest.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(fonts, ec))
        if (entry.path().extension() == ".ttf") return entry.path();
    return {};
}

class AssetFolder {
public:
    explicit AssetFolder(const std::vector<Sprite>& sprites) {
        // Both sections are created even when they stay empty, since hasFont looks up "fonts" on a
        // const manifest, where a missing key must not be read.
        manifest_ = {{"sprites", nlohmann::json::object()}, {"fonts", nlohmann::json::object()}};
        for (const Sprite& s : sprites) add(s);
        if (const auto font = projectFont(); !font.empty())
            manifest_["fonts"]["Fonts/Test"] = {{"file", font.string()}};
    }
    const nlohmann::json& manifest() const { return manifest_; }
    bool hasFont() const { return manifest_["fonts"].contains("Fonts/Test"); }

private:
    std::string write(const Sprite& s, float scale, SDL_Color color) {
        SurfacePtr surface = makeSurface(static_cast<int>(std::lround(s.width * scale)),
                                         static_cast<int>(std::lround(s.height * scale)));
        SDL_FillRect(surface.get(), nullptr,
                     SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a));
        // A border colour with zero alpha counts as unset, so a sprite can have a border in the
        // manifest without a painted band.
        if (s.border && s.borderColor.a) {
            const Uint32 c = SDL_MapRGBA(surface->format, s.borderColor.r, s.borderColor.g,
                                         s.borderColor.b, s.borderColor.a);
            const int l = static_cast<int>(s.border->left * scale),
                      r = static_cast<int>(s.border->right * scale);
            const int t = static_cast<int>(s.border->top * scale),
                      b = static_cast<int>(s.border->bottom * scale);
            const int w = surface->w, h = surface->h;
            for (SDL_Rect band : {SDL_Rect{0, 0, w, t}, SDL_Rect{0, h - b, w, b},
                                  SDL_Rect{0, 0, l, h}, SDL_Rect{w - r, 0, r, h}})
                SDL_FillRect(surface.get(), &band, c);
        }
        std::string name = s.path;
        for (char& ch : name)
            if (ch == '/') ch = '_';
        const auto file = dir_.path() / (name + (scale == 1   ? ".png"
                                          : scale == 2 ? "@2x.png"
                                                       : "@" + std::to_string(scale) + ".png"));
        savePng(*surface, file);
        return file.string();
    }
    void add(const Sprite& s) {
        nlohmann::json entry = {{"file", write(s, 1, s.color)},
                                {"file2x", write(s, 2, s.color2x)},
                                {"size", {s.width, s.height}}};
        if (s.border)
            entry["border"] = {s.border->left, s.border->bottom, s.border->right, s.border->top};
        // The outermost braces make an array holding one object, which is read as rasters[0].
        if (s.furtherScale > 0)
            entry["rasters"] = {{{"file", write(s, s.furtherScale, s.furtherColor)},
                                 {"scale", s.furtherScale}}};
        manifest_["sprites"][s.path] = entry;
    }

    plum::test::TempFolder dir_{"plum-sdl-test"};
    nlohmann::json manifest_;
};

// A stage of `width` x `height` pixels whose design frame is `designHeight` units high,
// drawn on a surface.
struct DrawnStage {
    // Members are built in declaration order, so stage must stay below the services its
    // initialiser uses. At 200 x 100 pixels and a designHeight of 100, one unit is one pixel.
    DrawnStage(const AssetFolder& folder, int width, int height, float designHeight)
        : assets(Assets::fromManifest(".", folder.manifest())),
          stage(StageServices{log, clock, audio, assets, random, Screen{width, height, 160}}) {
        stage.setCameraHalfHeight(designHeight / 2);
    }
    Node& root() { return stage.root(); }

    Log log{false};
    WallClock clock;
    RecordingAudio audio;
    Assets assets;
    Random random{1};
    Stage stage;
};

// Expects four bytes a pixel and a position inside the surface. The pitch counts bytes, so it is
// applied before the cast to Uint32.
inline SDL_Color pixelAt(SDL_Surface& s, int x, int y) {
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + y * s.pitch);
    SDL_Color c;
    SDL_GetRGBA(row[x], s.format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

// The position is the centre, with y upwards: on a 200 x 100 stage at one pixel a unit, {-85, 35}
// under the root lands on pixel (15, 15).
inline Node& addImage(Node& parent, const std::string& sprite, Vec2 pos, Vec2 size,
                      Color color = Color{}) {
    Node& n = parent.addChild();
    auto& image = n.add<Image>();
    image.sprite = sprite;
    image.color = color;
    n.position = pos;
    n.size = size;
    return n;
}

}  // namespace plum::sdl::test
