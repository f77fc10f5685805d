/*
 * Takes the picture address and link out of the promotion service's answer, then derives from the
 * address a file name and from that name the picture's format.
 */
#include "services/promotion_answer.h"

#include <cctype>

namespace plum {

std::optional<BannerAnswer> parseBannerAnswer(std::string_view body) {
    const std::size_t first = body.find('|');
    if (first == std::string_view::npos || first == 0) return std::nullopt;
    // Without a second "|" the link is all the remaining text; "a|" gives an empty link, still a
    // valid answer.
    const std::string_view rest = body.substr(first + 1);
    return BannerAnswer{std::string(body.substr(0, first)),
                        std::string(rest.substr(0, rest.find('|')))};
}

std::string bannerFileName(std::string_view imageUrl) {
    const std::size_t slash = imageUrl.rfind('/');
    return std::string(slash == std::string_view::npos ? imageUrl : imageUrl.substr(slash + 1));
}

PictureFormat cacheFormatOf(std::string_view name) {
    // Guards the unsigned subtraction below, which would wrap for shorter names.
    if (name.size() < 3) return PictureFormat::Jpeg;
    std::string last(name.substr(name.size() - 3));
    for (char& ch : last) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return last == "png" ? PictureFormat::Png : PictureFormat::Jpeg;
}

}  // namespace plum
