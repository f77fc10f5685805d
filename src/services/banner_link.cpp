/*
 * Cuts a link at its first colon, checks the part before it as a scheme, and accepts it only as a
 * web address or as the store's own scheme, both compared in lower case.
 */
#include "services/banner_link.h"

#include <cctype>
#include <string>

namespace plum {

namespace {

bool isAsciiLetter(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    // tolower is undefined for negative values, which a plain char may hold, hence the unsigned
    // cast.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return lower;
}

}  // namespace

bool isSchemeName(std::string_view text) {
    if (text.empty() || !isAsciiLetter(text.front())) return false;
    for (const char ch : text)
        if (!isAsciiLetter(ch) && !(ch >= '0' && ch <= '9') && ch != '+' && ch != '-' && ch != '.')
            return false;
    return true;
}

bool isOpenableLink(std::string_view link, std::string_view storeScheme) {
    const std::size_t colon = link.find(':');
    if (colon == std::string_view::npos || !isSchemeName(link.substr(0, colon))) return false;
    const std::string scheme = lowerCase(link.substr(0, colon));
    if (scheme == "http" || scheme == "https") {
        const std::string_view rest = link.substr(colon + 1);
        return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/';
    }
    return !storeScheme.empty() && scheme == lowerCase(storeScheme);
}

}  // namespace plum
