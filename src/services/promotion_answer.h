#pragma once
// The rules of the promotion service's answer and of the names its pictures are kept
// under, apart from the controller so tests and the fuzz target reach them directly. The
// controller's fetch lives in game/outside_services.cpp, the banner's screen in
// game/screens.cpp, the kept pictures behind platform/picture/picture_cache.h.
#include <optional>
#include <string>
#include <string_view>

#include "platform/picture/picture_cache.h"

namespace plum {

// A usable answer: "picture address|link|..." with a non-empty picture address.
struct BannerAnswer {
    std::string imageUrl;
    std::string link;
};

// The answer's first two "|"-separated fields; none for fewer than two fields or an empty
// first field.
std::optional<BannerAnswer> parseBannerAnswer(std::string_view body);

// The kept picture's name: the text after the last "/" of the picture address, unchanged
// (query included, never URL-decoded). Whether it may be kept is isCacheableName's to say.
std::string bannerFileName(std::string_view imageUrl);

// PNG when the name's last three characters, lower-cased, are "png"; JPEG otherwise.
PictureFormat cacheFormatOf(std::string_view name);

}  // namespace plum
