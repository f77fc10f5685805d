/*
 * Decodes sprite files into ARGB rasters, scales them to the exact pixel size drawn and keeps the
 * results as textures keyed by path, slicing, size and raster. On a miss get() normally decodes
 * and scales at once; while batching it only notes sprites whose raster is not decoded yet, and
 * endBatch() handles those together. The batch decodes and scales on several threads, but the
 * renderer, the log and changes to the maps stay on the calling thread. endFrame() belongs after
 * each frame's drawing, since it retires textures by the frame they were last used in.
 */
#include "platform/sdl/sprite_textures.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/sdl/image_file.h"
#include "platform/sdl/nine_slice.h"
#include "runtime/assets.h"
#include "runtime/log.h"

namespace plum::sdl {

namespace {

// Frames a texture that no animation replaced stays after it was last drawn.
constexpr std::int64_t kKeepFrames = 120;

// Steps by pitch, which is in bytes and may exceed width * 4 where rows are padded.
Uint32* rowOf(SDL_Surface& s, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s.pixels) +
                                     static_cast<std::ptrdiff_t>(y) * s.pitch);
}

SDL_Rect sdlRect(const PixelRect& r) {
    return {r.x, r.y, r.w, r.h};
}

// Runs job(0) .. job(count - 1) on a few threads and waits for them all. The threads are
// SDL's, so what SDL keeps per thread (its error text) is freed when each ends. Where no
// thread can be made (the browser page), this thread does every job.
void inParallel(std::size_t count, const std::function<void(std::size_t)>& job) {
    // The calling thread counts as one, so at most seven helpers start; three jobs on sixteen
    // cores need two. hardware_concurrency() may return 0, hence the floor of 1.
    const std::size_t threads =
        std::min<std::size_t>({count, std::max(1u, std::thread::hardware_concurrency()), 8});
    struct Work {
        std::atomic<std::size_t> next{0};
        std::size_t count;
        const std::function<void(std::size_t)>* job;
        void run() {
            // The atomic increment gives each index to exactly one thread, and a thread that
            // finishes early simply takes the next.
            for (std::size_t i; (i = next++) < count;) (*job)(i);
        }
    } work;
    work.count = count;
    work.job = &job;
    auto helper = [](void* w) {
        static_cast<Work*>(w)->run();
        return 0;
    };
    std::vector<SDL_Thread*> helpers;
    for (std::size_t t = 1; t < threads; ++t)
        if (SDL_Thread* h = SDL_CreateThread(helper, "decode", &work)) helpers.push_back(h);
    work.run();
    // The helpers hold a pointer to `work` on this stack frame, so none may outlive the call.
    for (SDL_Thread* h : helpers) SDL_WaitThread(h, nullptr);
}

}  // namespace

// Multiplies colour by alpha in place, so that when scaling averages neighbouring pixels, the
// colour of transparent ones does not bleed into the edges.
void premultiply(SDL_Surface& s) {
    SDL_PremultiplyAlpha(s.w, s.h, SDL_PIXELFORMAT_ARGB8888, s.pixels, s.pitch,
                         SDL_PIXELFORMAT_ARGB8888, s.pixels, s.pitch);
}

void unpremultiply(SDL_Surface& s) {
    for (int y = 0; y < s.h; ++y) {
        Uint32* row = rowOf(s, y);
        for (int x = 0; x < s.w; ++x) {
            const Uint32 p = row[x];
            const Uint32 a = p >> 24;
            if (a == 0xff) continue;
            // No colour can be recovered at zero alpha, and the division below would be by zero.
            if (a == 0) {
                row[x] = 0;
                continue;
            }
            auto channel = [&](int shift) {
                const Uint32 c = (p >> shift) & 0xff;
                // Adding a / 2 rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128.
                // The cap keeps a channel larger than its alpha from spilling into the bits above
                // it.
                return std::min<Uint32>(255, (c * 255 + a / 2) / a) << shift;
            };
            row[x] = (a << 24) | channel(16) | channel(8) | channel(0);
        }
    }
}

SpriteTextures::SpriteTextures(SDL_Renderer& renderer, const Assets& assets, Log& log)
    : renderer_(renderer), assets_(assets), log_(log) {
    IMG_Init(IMG_INIT_PNG);  // before any decoding thread: the loader is set up once
    SDL_RendererInfo info;
    // If the renderer cannot be queried this stays false, and textures go through a surface and an
    // upload.
    inPlace_ = SDL_GetRendererInfo(&renderer, &info) == 0 && info.name &&
               std::string_view(info.name) == "software";
}

// A further raster is taken when its scale is within 1% of the one drawn at, the first match
// winning. With a raster at 1.5, drawing at 1.51 uses it, but 1.52 is 0.02 away where 0.0152 is
// allowed, and falls back to the 2x file.
int SpriteTextures::rasterFor(const SpriteInfo* info, float unitPixels) {
    if (info)
        for (std::size_t i = 0; i < info->rasters.size(); ++i)
            if (std::abs(info->rasters[i].scale - unitPixels) <= 0.01f * unitPixels)
                return kFurtherRaster + static_cast<int>(i);
    return unitPixels > 1 ? kTwiceRaster : kOnceRaster;
}

// Leaves the maps and the log alone and reports through `error`, so that endBatch() can run it on
// several threads. A null `premultiplied` in the result means there is nothing to scale.
SpriteTextures::Raster SpriteTextures::decode(const std::string& path, int which,
                                              std::string& error) const {
    Raster r;
    const SpriteInfo* info = assets_.sprite(path);
    // Meaningful only when `which` is at least kFurtherRaster; each use below tests that first.
    const auto further = static_cast<std::size_t>(which - kFurtherRaster);
    if (!info || (which >= kFurtherRaster && further >= info->rasters.size())) {
        error = "Unknown sprite " + path;
        return r;
    }
    const bool twice = which == kTwiceRaster;
    r.scale = which >= kFurtherRaster ? info->rasters[further].scale : twice ? 2.0f : 1.0f;
    const auto& file = which >= kFurtherRaster ? info->rasters[further].file
                       : twice                 ? info->file2x
                                               : info->file;
    std::string why;
    SurfacePtr loaded = loadImageFile(file, why);
    if (!loaded) {
        error = "Cannot load sprite " + path + ": " + why;
        return r;
    }
    r.premultiplied.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    // Asked of the loaded format, since the converted one always has alpha. A palette may hold
    // transparent entries, so it counts as not opaque.
    r.opaque = !SDL_ISPIXELFORMAT_ALPHA(loaded->format->format) && !loaded->format->palette;
    // The 2x file may be the 1x one when the manifest names no other.
    if (twice && loaded->w < static_cast<int>(info->size.x * 1.5f)) r.scale = 1;
    loaded.reset();  // before premultiplying: the decoded copy is not needed any more
    if (r.premultiplied && !r.opaque) premultiply(*r.premultiplied);
    return r;
}

// Failures are cached too, as a raster without pixels, so a bad file is read and logged once
// rather than on every request.
const SpriteTextures::Raster& SpriteTextures::raster(const std::string& path, int which) {
    const auto key = std::make_pair(path, which);
    auto it = rasters_.find(key);
    if (it != rasters_.end()) return it->second;
    std::string error;
    Raster r = decode(path, which, error);
    if (!error.empty()) log_.write(error);
    return rasters_.emplace(key, std::move(r)).first->second;
}

// Memory is traded for time here: a dropped raster is decoded again when another size is needed.
// Failed rasters have no pixels and stay, which keeps the failure remembered.
void SpriteTextures::dropIfLarge(const std::string& path, int which) {
    const auto it = rasters_.find({path, which});
    if (it == rasters_.end() || !it->second.premultiplied) return;
    const SDL_Surface& s = *it->second.premultiplied;
    if (static_cast<std::size_t>(s.pitch) * static_cast<std::size_t>(s.h) > kKeptRasterBytes)
        rasters_.erase(it);
}

SurfacePtr SpriteTextures::scale(const Raster& raster, const std::string& path, bool sliced,
                                 int width, int height, float unitPixels) const {
    SurfacePtr out = makeSurface(width, height);
    if (out) scaleInto(raster, path, sliced, *out, unitPixels);
    return out;
}

Texture SpriteTextures::scaledTexture(const Raster& raster, const std::string& path, bool sliced,
                                      int width, int height, float unitPixels) {
    if (inPlace_) {
        TextureInPlace texture(renderer_, width, height);
        if (texture.pixels()) {
            scaleInto(raster, path, sliced, *texture.pixels(), unitPixels);
            return texture.finish();
        }
    }
    SurfacePtr surface = scale(raster, path, sliced, width, height, unitPixels);
    return surface ? uploadTexture(renderer_, *surface) : Texture{};
}

void SpriteTextures::scaleInto(const Raster& raster, const std::string& path, bool sliced,
                               SDL_Surface& target, float unitPixels) const {
    SDL_Surface* out = &target;
    const int width = target.w, height = target.h;
    SDL_Surface& src = *raster.premultiplied;
    const SpriteInfo* info = assets_.sprite(path);
    if (sliced && info && info->border) {
        // Raster and output are measured separately: a border of 10 on a 2x raster drawn at 1.5
        // pixels per unit covers 20 raster pixels and 15 output pixels.
        const float borderPixels = unitPixels;
        for (const SlicePart& part :
             nineSlice(src.w, src.h, *info->border, raster.scale,
                       {0, 0, width, height}, borderPixels)) {
            SDL_Rect s = sdlRect(part.src);
            SDL_Rect d = sdlRect(part.dst);
            SDL_SoftStretchLinear(&src, &s, out, &d);
        }
    } else {
        SDL_SoftStretchLinear(&src, nullptr, out, nullptr);
    }
    // Opaque rasters were never premultiplied, so there is nothing to undo for them.
    if (!raster.opaque) unpremultiply(*out);
}

const Texture* SpriteTextures::get(const std::string& path, bool sliced, int width, int height,
                                   float unitPixels) {
    if (width <= 0 || height <= 0) return nullptr;
    const int which = rasterFor(assets_.sprite(path), unitPixels);
    const Key key{path, sliced, width, height, which};
    // Noted before any early return, because endFrame() uses it to recognise old sizes of a path
    // that is still being drawn.
    usedThisFrame_.insert(path);
    if (auto it = scaled_.find(key); it != scaled_.end()) {
        it->second.lastUsed = frame_;
        // An entry without a texture records an earlier failure, which is answered with null and
        // not tried again.
        return it->second.texture.texture ? &it->second.texture : nullptr;
    }
    // Only sprites that need a file decoded are put off; one whose raster is at hand is scaled
    // right away. The caller gets null and has to ask again after endBatch().
    if (batching_ && !rasters_.count({path, which})) {
        if (std::none_of(requests_.begin(), requests_.end(),
                         [&](const Request& q) { return q.key == key; }))
            requests_.push_back({key, unitPixels});
        return nullptr;
    }
    const Raster& r = raster(path, which);
    Entry entry;
    entry.lastUsed = frame_;
    if (r.premultiplied) {
        entry.texture = scaledTexture(r, path, sliced, width, height, unitPixels);
        // Must follow the scaling, since it may erase the raster that `r` refers to.
        dropIfLarge(path, which);
    }
    auto& stored = scaled_.emplace(key, std::move(entry)).first->second;
    return stored.texture.texture ? &stored.texture : nullptr;
}

// True means that the requests put off now have entries, failed ones included, so drawing again
// will find them.
bool SpriteTextures::endBatch() {
    batching_ = false;
    if (requests_.empty()) return false;
    std::vector<Request> requests = std::move(requests_);
    requests_.clear();
    // Each raster once, decoded in parallel.
    std::vector<std::pair<std::string, int>> wanted;
    // Two sizes of one sprite from the same raster are two requests but a single decode.
    for (const Request& q : requests) {
        const std::pair<std::string, int> raster{std::get<0>(q.key), std::get<4>(q.key)};
        if (std::find(wanted.begin(), wanted.end(), raster) == wanted.end())
            wanted.push_back(raster);
    }
    std::vector<Raster> decoded(wanted.size());
    std::vector<std::string> errors(wanted.size());
    // Each job writes only its own slots, so no lock is needed as long as the vectors keep their
    // size.
    inParallel(wanted.size(), [&](std::size_t i) {
        decoded[i] = decode(wanted[i].first, wanted[i].second, errors[i]);
    });
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (!errors[i].empty()) log_.write(errors[i]);
        rasters_.emplace(wanted[i], std::move(decoded[i]));
    }
    // Then every size asked for, scaled in parallel from the rasters, now only read: into
    // the textures' own pixels where they are in main memory (made and locked on this
    // thread, as the renderer is not shared), else into surfaces uploaded afterwards.
    std::vector<SurfacePtr> scaled(requests.size());
    std::vector<std::unique_ptr<TextureInPlace>> inPlace(requests.size());
    for (std::size_t i = 0; inPlace_ && i < requests.size(); ++i) {
        const auto& [path, sliced, w, h, which] = requests[i].key;
        if (!rasters_.at({path, which}).premultiplied) continue;
        inPlace[i] = std::make_unique<TextureInPlace>(renderer_, w, h);
        // An emptied slot sends this request down the surface path below.
        if (!inPlace[i]->pixels()) inPlace[i].reset();
    }
    inParallel(requests.size(), [&](std::size_t i) {
        const auto& [path, sliced, w, h, which] = requests[i].key;
        const Raster& r = rasters_.at({path, which});
        if (!r.premultiplied) return;
        if (inPlace[i])
            scaleInto(r, path, sliced, *inPlace[i]->pixels(), requests[i].unitPixels);
        else
            scaled[i] = scale(r, path, sliced, w, h, requests[i].unitPixels);
    });
    // Waits until all requests are scaled, as several may share one raster.
    for (const auto& [path, which] : wanted) dropIfLarge(path, which);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        Entry entry;
        entry.lastUsed = frame_;
        if (inPlace[i])
            entry.texture = inPlace[i]->finish();
        else if (scaled[i])
            entry.texture = uploadTexture(renderer_, *scaled[i]);
        // Frees each surface once it has been uploaded, instead of holding them all until the end.
        inPlace[i].reset();
        scaled[i].reset();
        scaled_.emplace(requests[i].key, std::move(entry));
    }
    return true;
}

void SpriteTextures::endFrame() {
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        const Entry& e = it->second;
        // Replaced means that this frame used the path but not this entry: when a sprite grows
        // from 100 to 101 pixels wide, the old texture goes in the first frame that draws the new
        // one. Two sizes drawn in the same frame both stay. A path no longer used at all lingers,
        // so an entry last drawn in frame 10 goes at the end of frame 131.
        const bool replaced = e.lastUsed < frame_ && usedThisFrame_.count(std::get<0>(it->first));
        if (replaced || frame_ - e.lastUsed > kKeepFrames) {
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
    usedThisFrame_.clear();
    ++frame_;
}

}  // namespace plum::sdl
