#pragma once
// The two-letter code of the promotion service for the system language, which the system
// reports as a locale text such as "de_DE.UTF-8", "pt_BR" or "zh_TW.Big5" (see
// SystemServices::language).
#include <string>

namespace plum {

// The language part (before "_", "." or "@") picks the code; Chinese of Taiwan or Hong
// Kong is "tw", other Chinese "zh"; C, POSIX, an empty text and every language without a
// code of its own give "en".
std::string languageCodeOfLocale(const std::string& locale);

}  // namespace plum
