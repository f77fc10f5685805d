#include "platform/picture/file_picture_cache.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace plum {

namespace {

std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// Writes beside the final name and renames, so the folder never holds a torn picture.
void writeAtomically(const std::filesystem::path& folder, const std::string& name,
                     const std::vector<std::uint8_t>& bytes) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path temporary = folder / ("." + name + ".part");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (out.good()) {
            out.close();
            if (out.good()) {
                std::filesystem::rename(temporary, folder / name, error);
                if (!error) return;
            }
        }
    }
    std::filesystem::remove(temporary, error);
}

}  // namespace

void FilePictureCache::load(const std::string& name, Found found) {
    if (!isCacheableName(name)) return found(nullptr);
    const std::filesystem::path path = folder_ / name;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return found(nullptr);
    if (auto bytes = readFile(path)) {
        DecodedPicture decoded = codec_.decode(*bytes);
        if (auto* picture = std::get_if<std::shared_ptr<const Picture>>(&decoded))
            return found(*picture);
    }
    std::filesystem::remove(path, error);  // a broken file would show a broken banner forever
    found(nullptr);
}

void FilePictureCache::store(const std::string& name, std::shared_ptr<const Picture> picture,
                             PictureFormat format) {
    if (!isCacheableName(name) || !picture) return;
    EncodedPicture encoded = codec_.encode(*picture, format);
    if (auto* bytes = std::get_if<std::vector<std::uint8_t>>(&encoded))
        writeAtomically(folder_, name, *bytes);
}

}  // namespace plum
