/*
 * Turns the asset manifest into lookup tables for sprites, fonts and sounds, keyed by resource
 * path. load reads and checks the manifest file, then hands the parsed JSON to fromManifest, which
 * fills the tables; the lookups afterwards only search them. The listed files themselves are not
 * opened here, so a missing picture or sound goes unnoticed at this stage.
 */
#include "runtime/assets.h"

#include <nlohmann/json.hpp>

#include "runtime/regular_file.h"

namespace plum {

namespace {

// Far more than the manifest of any release; a larger file is not one of ours.
constexpr std::size_t kLargestManifest = std::size_t{16} << 20;

std::map<std::string, std::filesystem::path, std::less<>> filesOf(const std::filesystem::path& root,
                                                                  const nlohmann::json& section) {
    std::map<std::string, std::filesystem::path, std::less<>> files;
    for (const auto& [path, entry] : section.items())
        files.emplace(path, root / entry.at("file").get<std::string>());
    return files;
}

const nlohmann::json& sectionOf(const nlohmann::json& manifest, const char* key) {
    // Static, so that the reference returned for an absent section stays valid after the call.
    static const nlohmann::json kEmpty = nlohmann::json::object();
    auto it = manifest.find(key);
    return it == manifest.end() ? kEmpty : *it;
}

}  // namespace

Assets Assets::load(const std::filesystem::path& root) {
    const auto file = root / "manifest.json";
    // Only a regular file: a FIFO in its place would hold the start until a writer came.
    const ReadFile read = readRegularFile(file, kLargestManifest);
    if (!read.bytes)
        throw AssetsError("cannot read the asset manifest " + file.string() + ": it " + read.error);
    // The false turns parse exceptions off: bad JSON comes back as a discarded value, which the
    // next check reports with the file's name.
    nlohmann::json manifest = nlohmann::json::parse(*read.bytes, nullptr, false);
    if (manifest.is_discarded())
        throw AssetsError("the asset manifest " + file.string() + " is not valid JSON");
    // An installed manifest lists what the game draws, writes and plays; one without them
    // would start a blank game that plays on.
    if (!manifest.is_object())
        throw AssetsError("the asset manifest " + file.string() + " is not a JSON object");
    // Stricter than fromManifest, which takes an absent section as an empty one, so a manifest
    // passed there directly may leave sections out.
    for (const char* section : {"sprites", "fonts", "sounds"}) {
        const auto it = manifest.find(section);
        if (it == manifest.end() || !it->is_object() || it->empty())
            throw AssetsError("the asset manifest " + file.string() + " lists no " + section +
                              " (\"" + section + "\" must be an object of entries)");
    }
    return fromManifest(root, manifest);
}

Assets Assets::fromManifest(const std::filesystem::path& root, const nlohmann::json& manifest) {
    Assets assets;
    assets.root_ = root;
    // The JSON accessors throw on a missing key, a wrong type or a short array, and one handler
    // turns all of these into AssetsError. The AssetsError for a bad scale is no JSON exception,
    // so it passes through with its own message.
    try {
        for (const auto& [path, entry] : sectionOf(manifest, "sprites").items()) {
            SpriteInfo info;
            info.file = root / entry.at("file").get<std::string>();
            // Without "file2x" the 1x file stands in, so file2x is filled either way.
            info.file2x = root / entry.value("file2x", entry.at("file").get<std::string>());
            if (const auto more = entry.find("rasters"); more != entry.end())
                for (const auto& r : *more) {
                    const float scale = r.at("scale").get<float>();
                    // Written as a negation so that NaN is refused along with zero and negative
                    // scales.
                    if (!(scale > 0))
                        throw AssetsError("the asset manifest gives " + path +
                                          " a raster of no positive scale");
                    info.rasters.push_back({root / r.at("file").get<std::string>(), scale});
                }
            const auto& size = entry.at("size");
            info.size = {size.at(0).get<float>(), size.at(1).get<float>()};
            if (entry.contains("border")) {
                const auto& b = entry["border"];
                // The array follows the field order of SliceBorder: [1, 2, 3, 4] means left 1,
                // bottom 2, right 3, top 4.
                info.border = SliceBorder{b.at(0).get<float>(), b.at(1).get<float>(),
                                          b.at(2).get<float>(), b.at(3).get<float>()};
            }
            assets.sprites_.emplace(path, std::move(info));
        }
        assets.fonts_ = filesOf(root, sectionOf(manifest, "fonts"));
        assets.sounds_ = filesOf(root, sectionOf(manifest, "sounds"));
    } catch (const nlohmann::json::exception& e) {
        throw AssetsError(std::string("the asset manifest has a malformed entry: ") + e.what());
    }
    return assets;
}

// Null for an unknown path. The pointer refers into the map, so it must not outlive this Assets
// object.
const SpriteInfo* Assets::sprite(std::string_view path) const {
    auto it = sprites_.find(path);
    return it == sprites_.end() ? nullptr : &it->second;
}

// An unknown path and a sprite listed with size 0 by 0 look the same here; sprite() tells them
// apart.
Vec2 Assets::nativeSize(std::string_view path) const {
    const SpriteInfo* info = sprite(path);
    return info ? info->size : Vec2{};
}

std::optional<std::filesystem::path> Assets::fontFile(std::string_view path) const {
    auto it = fonts_.find(path);
    if (it == fonts_.end()) return std::nullopt;
    return it->second;
}

// The order is the map's, sorted by path, not the order of the manifest's text.
std::vector<std::string> Assets::fontPaths() const {
    std::vector<std::string> paths;
    for (const auto& [path, file] : fonts_) paths.push_back(path);
    return paths;
}

std::optional<std::filesystem::path> Assets::soundFile(std::string_view path) const {
    auto it = sounds_.find(path);
    if (it == sounds_.end()) return std::nullopt;
    return it->second;
}

}  // namespace plum
