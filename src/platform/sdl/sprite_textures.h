#pragma once
// Sprites by resource path, ready to draw at the size they are drawn at. Each raster (1x,
// 2x where one design unit covers more than one pixel, or one the manifest ships for the
// scale drawn at, such as the background at the default window's) is decoded once; from it
// a texture of exactly the output size is made, plain or nine-sliced, and kept while it is
// drawn, so every frame copies pixels one to one instead of scaling them again (the
// software renderer scales slowly and without filtering). Scaling works on premultiplied
// alpha, so transparent edges do not darken. Inside a batch (the frame that needs rasters
// not yet decoded, such as the first) the sprites asked for are only noted, then decoded
// and scaled in parallel at the end of the batch and drawn on a second pass. A raster
// larger than kKeptRasterBytes (the background) is drawn at one size and not kept: where its
// file allows, it is decoded row by row straight into its texture (streamed_raster.h),
// else decoded whole and let go once scaled.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/texture.h"

namespace plum {
class Assets;
class Log;
struct SpriteInfo;
}  // namespace plum

namespace plum::sdl {

class SpriteTextures {
public:
    SpriteTextures(SDL_Renderer& renderer, const Assets& assets, Log& log);

    // The sprite drawn `width` x `height` pixels, sliced with the manifest's borders when
    // `sliced` (and the sprite has borders), where one design unit of the sprite covers
    // `unitPixels` output pixels. Null when the sprite cannot be loaded.
    const Texture* get(const std::string& path, bool sliced, int width, int height,
                       float unitPixels);

    // From here, a sprite whose raster is not decoded yet is noted and get() gives null.
    void beginBatch() { batching_ = true; }
    // Decodes and scales what was noted since beginBatch(), in parallel, and uploads it;
    // false when nothing was noted (the batch's draw is complete).
    bool endBatch();

    // Rasters above this size are not kept once scaled.
    static constexpr std::size_t kKeptRasterBytes = 4u << 20;

    // Drops textures that were not drawn lately: at once when another size of the same
    // sprite was drawn this frame (an animation), else after a while; and rasters no
    // texture was made from for as long (decoded again when a new size is asked for), so
    // a screen at rest keeps only its textures.
    void endFrame();

    std::size_t textureCount() const { return scaled_.size(); }
    std::size_t rasterCount() const { return rasters_.size(); }

private:
    struct Raster {
        SurfacePtr premultiplied;  // null: could not be loaded
        float scale = 1;           // raster pixels per 1x pixel
        bool opaque = false;       // the file has no alpha: premultiplying changes nothing
        std::int64_t lastUsed = 0;  // the frame a texture was last made from it
    };
    using Key = std::tuple<std::string, bool, int, int, int>;  // path, sliced, w, h, which
    struct Entry {
        Texture texture;
        std::int64_t lastUsed = 0;
    };

    struct Request {
        Key key;
        float unitPixels;
    };

    // Which raster a sprite is drawn from where one design unit covers `unitPixels` output
    // pixels: a further raster of the manifest made for that scale (within 1 %), else the
    // 2x one where a unit covers more than one pixel, else the 1x one. A raster whose file
    // is not there is passed over (the browser page fetches one picture set of the two):
    // the other of 1x and 2x is taken then.
    static constexpr int kOnceRaster = 1, kTwiceRaster = 2, kFurtherRaster = 3;  // + index
    int rasterFor(const SpriteInfo* info, float unitPixels) const;
    bool present(const std::filesystem::path& file) const;
    const Raster& raster(const std::string& path, int which);
    // Decodes a raster; thread-safe. `error` says why it is empty.
    Raster decode(const std::string& path, int which, std::string& error) const;
    void dropIfLarge(const std::string& path, int which);
    // Where a raster larger than kKeptRasterBytes is read from, to be decoded straight into
    // its texture; none for a smaller one, or where that cannot be done.
    struct Streamable {
        std::filesystem::path file;
        float scale = 1;
    };
    std::optional<Streamable> streamable(const std::string& path, int which) const;
    // Decodes a streamable raster into `out`; thread-safe. False when the file could not
    // be read (`error` says why), none when it is not one the row decoder reads: it is
    // decoded whole instead.
    std::optional<bool> streamInto(const Streamable& source, const std::string& path,
                                   bool sliced, SDL_Surface& out, float unitPixels,
                                   std::string& error) const;
    // The sprite's texture streamed from its file; none where it is decoded whole instead.
    std::optional<Texture> streamedTexture(const Streamable& source, const std::string& path,
                                           bool sliced, int width, int height, float unitPixels);
    SurfacePtr scale(const Raster& raster, const std::string& path, bool sliced, int width,
                     int height, float unitPixels) const;
    // Scales the raster to fill `out` (ARGB8888, straight alpha); thread-safe.
    void scaleInto(const Raster& raster, const std::string& path, bool sliced, SDL_Surface& out,
                   float unitPixels) const;
    // The sprite scaled and made a texture: straight into the texture's pixels where the
    // renderer keeps them in main memory, else through a surface that is then uploaded.
    Texture scaledTexture(const Raster& raster, const std::string& path, bool sliced, int width,
                          int height, float unitPixels);

    SDL_Renderer& renderer_;
    bool inPlace_ = false;  // the software renderer: textures are in main memory
    const Assets& assets_;
    Log& log_;
    std::map<std::pair<std::string, int>, Raster> rasters_;
    std::map<Key, Entry> scaled_;
    std::set<std::string> usedThisFrame_;
    mutable std::map<std::string, bool> present_;  // whether a raster's file is there
    std::int64_t frame_ = 0;
    bool batching_ = false;
    std::vector<Request> requests_;
};

// Straight alpha to premultiplied and back, in place, on ARGB8888 surfaces.
void premultiply(SDL_Surface& surface);
void unpremultiply(SDL_Surface& surface);

}  // namespace plum::sdl
