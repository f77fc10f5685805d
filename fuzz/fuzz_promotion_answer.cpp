// The promotion service's answer and the cache file name taken from it: any body either
// yields a picture address and link or nothing, and a name taken for the cache is a plain
// file name directly in the cache folder.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "services/promotion_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto answer = plum::parseBannerAnswer(body);
    if (!answer) return 0;
    if (answer->imageUrl.empty() || answer->imageUrl.find('|') != std::string::npos ||
        answer->link.find('|') != std::string::npos)
        abort();
    const std::string name = plum::bannerFileName(answer->imageUrl);
    if (!plum::isCacheableName(name)) return 0;
    // Joined to the folder, the name must stay a single entry inside it.
    const std::filesystem::path folder = "/cache";
    const std::filesystem::path joined = (folder / name).lexically_normal();
    if (joined.parent_path() != folder || joined.filename() != name) abort();
    for (const char ch : name)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F || ch == '\\') abort();
    plum::cacheFormatOf(name);
    return 0;
}
