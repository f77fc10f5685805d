#pragma once
// The desktop's picture cache: one file per name in the cache folder, PNG or JPEG as stored,
// read and written with the picture codec. It answers at once. The folder is made when the
// first picture is stored; a folder that cannot be used keeps nothing.
#include <filesystem>

#include "platform/picture/picture_cache.h"

namespace plum {

class FilePictureCache : public PictureCache {
public:
    FilePictureCache(std::filesystem::path folder, const PictureCodec& codec)
        : folder_(std::move(folder)), codec_(codec) {}

    void load(const std::string& name, Found found) override;
    void store(const std::string& name, std::shared_ptr<const Picture> picture,
               PictureFormat format) override;

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    const PictureCodec& codec_;
};

}  // namespace plum
