/*
 * Finds the assets folder through an environment variable and reads manifests, raw bytes and list
 * files from it, reporting failure through empty or discarded values.
 */
#include "asset_files.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace plum::assets_test {

std::filesystem::path repoRoot() {
    const char* dir = std::getenv("PLUM_SOURCE_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path();
}

std::filesystem::path assetsDir() {
    // With no root set this is the relative path "assets", looked up from the working directory.
    return repoRoot() / "assets";
}

nlohmann::json loadManifest() {
    std::ifstream in(assetsDir() / "manifest.json");
    // A missing or broken manifest gives a discarded value, which the tests report.
    return nlohmann::json::parse(in, nullptr, false);
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> readListLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // Stripped before the empty test, so a blank line with a Windows ending is skipped too.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() != '#') lines.push_back(line);
    }
    return lines;
}

}  // namespace plum::assets_test
