#pragma once
// Which banner links the game hands to the system's opener. The link comes from the
// promotion server, so a link to a local file, a script or another program's scheme is
// never opened: only web pages and the store's own links are.
#include <string_view>

namespace plum {

// The form of a URI scheme: a letter, then letters, digits, "+", "-" or ".".
bool isSchemeName(std::string_view text);

// True for "http://" or "https://" followed by a host, and for `storeScheme` followed by
// ":" when `storeScheme` is not empty. Schemes compare without regard to case.
bool isOpenableLink(std::string_view link, std::string_view storeScheme);

}  // namespace plum
