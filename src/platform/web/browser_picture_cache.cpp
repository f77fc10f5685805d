/*
 * Leaves loading and storing to the file cache, and follows each store with a request to copy the
 * saved files into the browser's storage.
 */
#include "platform/web/browser_picture_cache.h"

#include "platform/web/page_services.h"

namespace plum {

void BrowserPictureCache::load(const std::string& name, Found found) {
    files_.load(name, std::move(found));
}

void BrowserPictureCache::store(const std::string& name, std::shared_ptr<const Picture> picture,
                                PictureFormat format) {
    files_.store(name, std::move(picture), format);
    web::makeDurable();
}

}  // namespace plum
