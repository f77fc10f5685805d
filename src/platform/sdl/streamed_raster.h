#pragma once
// A large raster (the background) decoded row by row straight into the surface it is drawn
// from, resampled on the way through its nine-slice parts exactly as the sprite textures
// resample a whole decoded raster (SDL_SoftStretchLinear on premultiplied pixels, then back
// to straight alpha), so the pixels come out the same while only two rows of the file are
// ever held, instead of the decoded file, its converted copy and the texture at once.
#include <SDL.h>

#include <filesystem>
#include <string>

#include "runtime/assets.h"

namespace plum::sdl {

enum class Streamed {
    Done,
    Unsupported,  // not a file this path reads; nothing was written: decode it whole
    Failed,       // the file is damaged or unreadable; `error` says why
};

// Decodes the PNG `file` into all of `out` (ARGB8888, straight alpha): one stretch of the
// whole raster, or, with `border`, the nine-slice parts of nineSlice(..., rasterScale, out's
// rect, borderPixels). Reads 8-bit RGB and RGBA files without interlacing or a
// transparency chunk; `opaque` tells whether the file has no alpha channel.
Streamed streamScaled(const std::filesystem::path& file, const SliceBorder* border,
                      float rasterScale, float borderPixels, SDL_Surface& out, bool& opaque,
                      std::string& error);

}  // namespace plum::sdl
