/*
 * Turns a locale text into a promotion language code by cutting out the language part, looking it
 * up in a fixed list, and reading the region for Chinese alone.
 */
#include "services/language_code.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace plum {

namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

// The languages with a code of their own; their code is their locale language part.
constexpr std::array<std::string_view, 14> kCoded = {"ar", "fr", "de", "id", "it", "ja", "ko",
                                                     "pt", "ru", "es", "th", "tr", "vi", "zh"};

}  // namespace

std::string languageCodeOfLocale(const std::string& locale) {
    const std::string_view text(locale);
    const std::size_t languageEnd = text.find_first_of("_.@");
    // With no separator languageEnd is npos, so substr takes the whole text and a bare "de" works.
    const std::string language = lowered(text.substr(0, languageEnd));
    if (std::find(kCoded.begin(), kCoded.end(), language) == kCoded.end()) return "en";
    if (language != "zh") return language;
    std::string region;
    // Only "_" introduces a region: "zh_TW.Big5" yields "tw", while "zh.Big5" leaves the region
    // empty and ends as "zh".
    if (languageEnd != std::string_view::npos && text[languageEnd] == '_') {
        const std::string_view rest = text.substr(languageEnd + 1);
        region = lowered(rest.substr(0, rest.find_first_of(".@")));
    }
    return region == "tw" || region == "hk" ? "tw" : "zh";
}

}  // namespace plum
