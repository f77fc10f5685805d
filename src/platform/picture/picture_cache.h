#pragma once
// The pictures the game keeps between runs, by name: the downloaded promotion banner. Each
// platform keeps them its own way (the desktop as files in its cache folder, see
// FilePictureCache; tests in memory, see MemoryPictureCache). A cache may answer later:
// what `load` finds reaches `found` exactly once, on the main thread, either before `load`
// returns or from the stage's service pump in a later frame, so a caller waits for it and
// assumes neither. A cache holds only what can be fetched again, so it reports no failure:
// a picture it could not keep is downloaded again the next time.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/picture/picture_codec.h"
#include "runtime/picture.h"

namespace plum {

// Whether a name (a server's) may name a kept picture: not empty, ".", or "..", and free of
// slashes, backslashes and control characters (below 0x20, 0x7F), so that it can only ever
// be one entry of the cache itself. A cache keeps and finds nothing under another name.
inline bool isCacheableName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char ch : name) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7F || ch == '\\' || ch == '/') return false;
    }
    return true;
}

class PictureCache {
public:
    using Found = std::function<void(std::shared_ptr<const Picture> picture)>;

    virtual ~PictureCache() = default;
    // The picture kept under `name`, or null when none is kept or what is kept no longer
    // decodes; such an entry is dropped, so that the picture is downloaded again.
    virtual void load(const std::string& name, Found found) = 0;
    // Keeps `picture` under `name`, encoded as `format`, in place of what was kept there.
    // An entry is never torn: a store that fails half-way leaves nothing under the name.
    virtual void store(const std::string& name, std::shared_ptr<const Picture> picture,
                       PictureFormat format) = 0;
};

}  // namespace plum
