#pragma once
// The rules of the promotion service's answer and of the picture cache, apart from the
// controller so tests and the fuzz target reach them directly. The controller's banner
// operations live in services/cross_promotion.cpp.
#include <optional>
#include <string>
#include <string_view>

#include "platform/picture/picture_codec.h"

namespace plum {

// A usable answer: "picture address|link|..." with a non-empty picture address.
struct BannerAnswer {
    std::string imageUrl;
    std::string link;
};

// The answer's first two "|"-separated fields; none for fewer than two fields or an empty
// first field.
std::optional<BannerAnswer> parseBannerAnswer(std::string_view body);

// The cache file's name: the text after the last "/" of the picture address, unchanged
// (query included, never URL-decoded).
std::string bannerFileName(std::string_view imageUrl);

// Whether a name from the server may be used as a file directly in the cache folder: not
// empty, ".", or "..", and free of backslashes and control characters (below 0x20, 0x7F).
// A name from bannerFileName holds no "/".
bool isCacheableName(std::string_view name);

// PNG when the name's last three characters, lower-cased, are "png"; JPEG otherwise.
PictureFormat cacheFormatOf(std::string_view name);

}  // namespace plum
