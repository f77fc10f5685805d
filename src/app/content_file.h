#pragma once
// Reading the content file that ships with the assets.
#include <filesystem>

#include "game/content.h"

namespace plum {

// Reads and parses the content file; throws ContentError naming the file and the key at
// fault, or saying it cannot be read.
GameContent loadContent(const std::filesystem::path& file);

}  // namespace plum
