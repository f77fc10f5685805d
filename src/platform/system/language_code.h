#pragma once
// The two-letter code of the promotion service for a system language as a desktop reports
// it: a locale text such as "de_DE.UTF-8", "pt_BR" or "zh_TW.Big5" (see
// localeFromEnvironment). A pure rule, so the game may use it beside the services'
// interfaces.
#include <string>

namespace plum {

// The language part (before "_", "." or "@") picks the code; Chinese of Taiwan or Hong
// Kong is "tw", other Chinese "zh"; C, POSIX, an empty text and every language without a
// code of its own give "en".
std::string languageCodeOfLocale(const std::string& locale);

}  // namespace plum
