// The manifest in assets/ against the files it names and the sprites the game loads.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "asset_files.h"

namespace {

using plum::assets_test::assetsDir;
using plum::assets_test::loadManifest;
using plum::assets_test::readBytes;
using plum::assets_test::readListLines;
using plum::assets_test::repoRoot;
using Size = std::pair<long, long>;

// Width and height from a PNG's IHDR chunk, which must come first after the signature.
std::optional<Size> pngSize(const std::filesystem::path& file) {
    // A usable file holds at least 24 bytes: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then 4 each for width and height.
    const std::vector<std::uint8_t> bytes = readBytes(file);
    static const std::array<std::uint8_t, 8> kSignature{0x89, 'P',  'N',  'G',
                                                        '\r', '\n', 0x1a, '\n'};
    // The length test comes first, so neither the signature comparison nor the slice at 12 to 16
    // can read past the end of a short file.
    if (bytes.size() < 24 || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin()) ||
        std::string(bytes.begin() + 12, bytes.begin() + 16) != "IHDR") {
        return std::nullopt;
    }
    auto bigEndian = [&](std::size_t at) {
        // Each byte is widened to long before its shift; a plain byte would be promoted to int,
        // where 0x80 << 24 does not fit. The bytes 00 00 01 02 give 256 + 2 = 258.
        return long(bytes[at]) << 24 | long(bytes[at + 1]) << 16 | long(bytes[at + 2]) << 8 |
               long(bytes[at + 3]);
    };
    return Size{bigEndian(16), bigEndian(20)};
}

// Width and height as listed, or nothing when either is missing or malformed. A missing key yields
// a null value, which fails the array test and so takes the same way out as a wrong type.
std::optional<Size> listedSize(const nlohmann::json& sprite) {
    const auto& size = sprite.value("size", nlohmann::json());
    // The type tests stand before the comparisons with zero, so only integers are compared. A zero
    // side is refused as well.
    if (!size.is_array() || size.size() != 2 || !size[0].is_number_integer() ||
        !size[1].is_number_integer() || size[0] <= 0 || size[1] <= 0) {
        return std::nullopt;
    }
    return Size{size[0].get<long>(), size[1].get<long>()};
}

// Nine-slice borders (left, bottom, right, top) as listed, when four non-negative integers.
std::optional<std::array<long, 4>> listedBorder(const nlohmann::json& sprite) {
    const auto& border = sprite.value("border", nlohmann::json());
    if (!border.is_array() || border.size() != 4) return std::nullopt;
    std::array<long, 4> out{};
    for (std::size_t i = 0; i < 4; ++i) {
        // One bad element refuses the whole border. Zero is allowed here, unlike in listedSize,
        // since a sprite may be sliced along one axis only.
        if (!border[i].is_number_integer() || border[i] < 0) return std::nullopt;
        out[i] = border[i].get<long>();
    }
    return out;
}

// Opposite borders are added along their axis: left and right against the width, bottom and top
// against the height. Borders 10, 4, 10, 4 just fit a 20 by 8 sprite, with no middle left over.
bool bordersFit(const std::array<long, 4>& b, Size size) {
    return b[0] + b[2] <= size.first && b[1] + b[3] <= size.second;
}

class ManifestTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests may index the three
    // parts without checking for them again.
    void SetUp() override {
        ASSERT_FALSE(repoRoot().empty()) << "PLUM_SOURCE_DIR is not set";
        manifest_ = loadManifest();
        ASSERT_TRUE(manifest_.is_object()) << "assets/manifest.json is missing or not JSON";
        for (const char* part : {"sprites", "fonts", "sounds"}) {
            ASSERT_TRUE(manifest_.contains(part) && manifest_[part].is_object()) << part;
        }
    }

    // The const operator[] of nlohmann::json cannot add a missing key and needs it to be there,
    // which SetUp has made sure of.
    const nlohmann::json& sprites() const { return manifest_["sprites"]; }

    nlohmann::json manifest_;
};

TEST_F(ManifestTest, EveryListedFileExists) {
    const std::vector<std::pair<const char*, std::vector<const char*>>> parts{
        {"sprites", {"file", "file2x"}}, {"fonts", {"file", "license"}}, {"sounds", {"file"}}};
    for (const auto& [part, keys] : parts) {
        for (const auto& [path, entry] : manifest_[part].items()) {
            for (const char* key : keys) {
                ASSERT_TRUE(entry.contains(key) && entry[key].is_string()) << path << " " << key;
                const auto file = assetsDir() / entry[key].get<std::string>();
                // The order matters: file_size throws on a path that does not exist, so it is
                // reached only for a regular file.
                EXPECT_TRUE(std::filesystem::is_regular_file(file) &&
                            std::filesystem::file_size(file) > 0)
                    << path << ": " << entry[key] << " is missing or empty";
            }
        }
    }
}

TEST_F(ManifestTest, ResourcePathsCarryTheirFolderAndNoExtension) {
    for (const auto& [part, folder] :
         {std::pair{"sprites", "Images/"}, {"fonts", "Fonts/"}, {"sounds", "Sounds/"}}) {
        for (const auto& [path, entry] : manifest_[part].items()) {
            // Searching backwards from position 0 can match only at the very start, so the result
            // is 0 exactly when the path begins with the folder.
            EXPECT_EQ(path.rfind(folder, 0), 0u) << path;
            EXPECT_EQ(path.find('.'), std::string::npos) << path;
        }
    }
}

TEST_F(ManifestTest, PngsHaveTheListedSizeAndTheir2xExactlyDouble) {
    for (const auto& [path, entry] : sprites().items()) {
        const auto size = listedSize(entry);
        ASSERT_TRUE(size) << path << ": size must be two positive integers";
        const auto one = pngSize(assetsDir() / entry.value("file", ""));
        const auto two = pngSize(assetsDir() / entry.value("file2x", ""));
        ASSERT_TRUE(one && two) << path << ": not a readable PNG";
        EXPECT_EQ(*one, *size) << path;
        // A sprite listed as 64 by 32 needs a second PNG of exactly 128 by 64.
        EXPECT_EQ(*two, Size(size->first * 2, size->second * 2)) << path << " @2x";
        // Further rasters: their listed scale of the native size, rounded to whole pixels.
        for (const auto& raster : entry.value("rasters", nlohmann::json::array())) {
            // A raster without a scale gets 0.0, which the assertion below refuses. Half pixels
            // round away from zero: 33 at scale 1.5 is 49.5 and must be 50.
            const double scale = raster.value("scale", 0.0);
            const auto file = raster.value("file", "");
            const auto got = pngSize(assetsDir() / file);
            ASSERT_TRUE(scale > 0 && got) << path << ": " << file;
            EXPECT_EQ(*got, Size(static_cast<int>(std::lround(size->first * scale)),
                                 static_cast<int>(std::lround(size->second * scale))))
                << path << ": " << file;
        }
    }
}

TEST_F(ManifestTest, BordersFitInsideTheSprite) {
    for (const auto& [path, entry] : sprites().items()) {
        // Borders are optional, but once the key is there it has to be well formed.
        if (!entry.contains("border")) continue;
        const auto border = listedBorder(entry);
        const auto size = listedSize(entry);
        ASSERT_TRUE(border && size) << path << ": border must be four non-negative integers";
        EXPECT_TRUE(bordersFit(*border, *size)) << path << ": borders overlap";
    }
}

// tests/assets/required_sprites.txt lists every sprite the game loads; a sprite drawn
// sliced carries "sliced WxH", the smallest size it is drawn at, which its borders must fit.
TEST_F(ManifestTest, HoldsEverySpriteTheGameLoads) {
    const auto lines = readListLines(repoRoot() / "tests/assets/required_sprites.txt");
    ASSERT_FALSE(lines.empty()) << "tests/assets/required_sprites.txt is missing";
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string path, how;
        long width = 0, height = 0;
        // For a line holding just a path, the later reads fail and leave how empty and the numbers
        // at 0. For "sliced 40x30" the first number stops at the x, which lands in this variable,
        // and 30 follows.
        char by = 0;
        in >> path >> how >> width >> by >> height;
        SCOPED_TRACE(line);
        ASSERT_TRUE(sprites().contains(path)) << "not in the manifest";
        if (how.empty()) continue;
        ASSERT_EQ(how, "sliced");
        ASSERT_EQ(by, 'x');
        // The lookup relies on the contains check above, because sprites() is const and cannot
        // cope with an absent key.
        const auto border = listedBorder(sprites()[path]);
        ASSERT_TRUE(border) << "drawn sliced but has no borders";
        EXPECT_TRUE(bordersFit(*border, {width, height}))
            << "borders do not fit the smallest drawn size";
    }
}

// Half of the 8 MB that program and assets may take together.
TEST_F(ManifestTest, AssetsFitTheirBudget) {
    std::uintmax_t total = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assetsDir())) {
        // Every regular file below the folder counts, the manifest itself included, whether or not
        // the manifest names it.
        if (entry.is_regular_file()) total += entry.file_size();
    }
    // 4u << 20 is 4194304 bytes, and a total of exactly that still passes.
    EXPECT_LE(total, 4u << 20) << "assets/ takes " << total << " bytes";
}

}  // namespace
