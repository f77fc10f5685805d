#pragma once
// Resources by path ("Images/bg", "Fonts/Rambla-Bold", "Sounds/win"): the asset folder's
// manifest maps each path to its files and gives every sprite's native size and, for
// sprites drawn sliced, its nine-slice borders, so layout never decodes an image.
#include <filesystem>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/geometry.h"

namespace plum {

class AssetsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Nine-slice borders in pixels of the 1x sprite.
struct SliceBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
};

// A further raster of a sprite, drawn where one design unit covers `scale` pixels (a
// full-window picture at the raster of a common window).
struct SpriteRaster {
    std::filesystem::path file;
    float scale = 1;
};

struct SpriteInfo {
    std::filesystem::path file;    // 1x raster
    std::filesystem::path file2x;  // 2x raster
    std::vector<SpriteRaster> rasters;
    Vec2 size;                     // native size: 1x pixels = design units
    std::optional<SliceBorder> border;
};

class Assets {
public:
    // Reads <root>/manifest.json; throws AssetsError with a clear message when it is missing
    // or malformed.
    static Assets load(const std::filesystem::path& root);
    // From an already parsed manifest (tests).
    static Assets fromManifest(const std::filesystem::path& root, const nlohmann::json& manifest);

    const std::filesystem::path& root() const { return root_; }

    const SpriteInfo* sprite(std::string_view path) const;
    // Native size of a sprite; (0, 0) for a path the manifest does not know.
    Vec2 nativeSize(std::string_view path) const;
    std::optional<std::filesystem::path> fontFile(std::string_view path) const;
    // Every font path of the manifest, in order.
    std::vector<std::string> fontPaths() const;
    std::optional<std::filesystem::path> soundFile(std::string_view path) const;

private:
    std::filesystem::path root_;
    std::map<std::string, SpriteInfo, std::less<>> sprites_;
    std::map<std::string, std::filesystem::path, std::less<>> fonts_;
    std::map<std::string, std::filesystem::path, std::less<>> sounds_;
};

}  // namespace plum
