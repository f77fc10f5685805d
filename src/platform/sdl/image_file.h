#pragma once
// An installed picture (a sprite, the window icon) decoded from its file. Only a regular
// file is read: a FIFO or a device in its place would hold the start, or the first frame
// that draws it, until something wrote into it.
#include <filesystem>
#include <string>

#include "platform/sdl/sdl_handles.h"

namespace plum::sdl {

// Larger than any picture the game ships; the cap keeps a wrong file from filling the memory.
inline constexpr std::size_t kLargestImageFile = std::size_t{64} << 20;

// The decoded picture, or null with `error` saying why.
SurfacePtr loadImageFile(const std::filesystem::path& file, std::string& error);

}  // namespace plum::sdl
