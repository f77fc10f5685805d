#pragma once

// Access to the committed assets/ folder and the lists kept beside these tests.

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace plum::assets_test {

// The repository's root, from PLUM_SOURCE_DIR (set by CTest); empty when unset.
std::filesystem::path repoRoot();

// The assets/ folder and its manifest.
std::filesystem::path assetsDir();
nlohmann::json loadManifest();

// A whole file as bytes; empty when it cannot be read.
std::vector<std::uint8_t> readBytes(const std::filesystem::path& file);

// The non-empty lines of a text file that do not start with '#'.
std::vector<std::string> readListLines(const std::filesystem::path& file);

}  // namespace plum::assets_test
