#pragma once
// The browser page's picture cache: one file per name in the page's cache folder, which the
// page keeps in the browser's storage (IndexedDB), written and read as the desktop's cache
// does. The page has no threads, so the reading, decoding and writing run on the main thread
// in a later frame's service pump; a stored picture reaches the browser's storage with the
// page's next copy (one starts at each store and every few seconds), so it is there on the
// next visit. A browser that refuses storage keeps the pictures for the visit only.
#include "platform/picture/file_picture_cache.h"

namespace plum {

class BrowserPictureCache : public PictureCache {
public:
    // `background` runs on the main thread here: the page has no threads.
    BrowserPictureCache(std::filesystem::path folder, const PictureCodec& codec,
                        BackgroundWork& background)
        : files_(std::move(folder), codec, background) {}

    void load(const std::string& name, Found found) override;
    void store(const std::string& name, std::shared_ptr<const Picture> picture,
               PictureFormat format) override;

private:
    FilePictureCache files_;
};

}  // namespace plum
