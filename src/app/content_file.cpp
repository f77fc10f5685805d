#include "app/content_file.h"

#include <fstream>
#include <iterator>

namespace plum {

GameContent loadContent(const std::filesystem::path& path) {
    const std::string file = path.string();
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError("cannot read the content file " + file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseContent(text, file);
}

}  // namespace plum
