#pragma once
// The browser page's picture cache: one file per name in the page's cache folder, which the
// page keeps in the browser's storage (IndexedDB), written and read as the desktop's cache
// does; each stored picture is then copied to the browser's storage, so it is there on the
// next visit. It answers at once. A browser that refuses storage keeps the pictures for the
// visit only.
#include "platform/picture/file_picture_cache.h"

namespace plum {

class BrowserPictureCache : public PictureCache {
public:
    BrowserPictureCache(std::filesystem::path folder, const PictureCodec& codec)
        : files_(std::move(folder), codec) {}

    void load(const std::string& name, Found found) override;
    void store(const std::string& name, std::shared_ptr<const Picture> picture,
               PictureFormat format) override;

private:
    FilePictureCache files_;
};

}  // namespace plum
