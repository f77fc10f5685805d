#include "app/content_file.h"

#include "runtime/regular_file.h"

namespace plum {

namespace {

// Far more than the content of any release; a larger file is not one of ours.
constexpr std::size_t kLargestContentFile = std::size_t{16} << 20;

}  // namespace

GameContent loadContent(const std::filesystem::path& path) {
    const std::string file = path.string();
    // Only a regular file: a FIFO in its place would hold the start until a writer came.
    const ReadFile read = readRegularFile(path, kLargestContentFile);
    if (!read.bytes) throw ContentError("cannot read the content file " + file + ": it " + read.error);
    return parseContent(*read.bytes, file);
}

}  // namespace plum
