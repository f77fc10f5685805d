// The picture cache as the game relies on it, for every implementation: what is stored comes
// back, once, and names that could reach outside the cache keep nothing; then what only the
// files of the desktop do (a torn or undecodable file, an unusable folder), and the test
// double's answers kept back for a later frame.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/picture/file_picture_cache.h"
#include "platform/picture/memory_picture_cache.h"
#include "support/case_name.h"
#include "support/game_fixture.h"

namespace plum::test {
namespace {

// A codec of our own, so these tests need no image library: "PNG"/"JPG", the size, the
// pixels. It refuses anything else, as a real codec refuses a torn file.
class PlainCodec : public PictureCodec {
public:
    DecodedPicture decode(const std::vector<std::uint8_t>& bytes) const override {
        if (bytes.size() < 5) return std::string("too short");
        const std::string tag(bytes.begin(), bytes.begin() + 3);
        if (tag != "PNG" && tag != "JPG") return std::string("not a picture");
        const int w = bytes[3], h = bytes[4];
        std::vector<std::uint8_t> rgba(bytes.begin() + 5, bytes.end());
        auto picture = Picture::make(w, h, std::move(rgba));
        if (!picture) return std::string("wrong size");
        return picture;
    }
    EncodedPicture encode(const Picture& picture, PictureFormat format) const override {
        std::vector<std::uint8_t> bytes;
        for (char ch : std::string(format == PictureFormat::Png ? "PNG" : "JPG"))
            bytes.push_back(static_cast<std::uint8_t>(ch));
        bytes.push_back(static_cast<std::uint8_t>(picture.width));
        bytes.push_back(static_cast<std::uint8_t>(picture.height));
        bytes.insert(bytes.end(), picture.rgba.begin(), picture.rgba.end());
        return bytes;
    }
};

std::shared_ptr<const Picture> picture(int w, int h, std::uint8_t red) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 255);
    for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i] = red;
    return Picture::make(w, h, std::move(rgba));
}

// What one load answered, and how often.
struct Loaded {
    int answers = 0;
    std::shared_ptr<const Picture> picture;
    PictureCache::Found sink() {
        return [this](std::shared_ptr<const Picture> p) {
            ++answers;
            picture = std::move(p);
        };
    }
};

struct Implementation {
    const char* what;
    std::function<std::unique_ptr<PictureCache>(const std::filesystem::path& folder,
                                                const PictureCodec& codec)>
        make;
};

class EveryPictureCache : public ::testing::TestWithParam<Implementation> {
protected:
    void SetUp() override { cache = GetParam().make(dir.path / "cache", codec); }
    Loaded load(const std::string& name) {
        Loaded loaded;
        cache->load(name, loaded.sink());
        return loaded;
    }

    TempDir dir;
    PlainCodec codec;
    std::unique_ptr<PictureCache> cache;
};

TEST_P(EveryPictureCache, GivesBackWhatWasStoredUnderItsNameOnce) {
    cache->store("promo.png", picture(3, 2, 10), PictureFormat::Png);
    const Loaded kept = load("promo.png");
    EXPECT_EQ(kept.answers, 1);
    ASSERT_TRUE(kept.picture);
    EXPECT_EQ(kept.picture->width, 3);
    EXPECT_EQ(kept.picture->rgba, picture(3, 2, 10)->rgba);

    const Loaded other = load("other.png");
    EXPECT_EQ(other.answers, 1);
    EXPECT_EQ(other.picture, nullptr);
}

TEST_P(EveryPictureCache, AStoreReplacesWhatWasKeptUnderTheName) {
    cache->store("promo.jpg", picture(3, 2, 10), PictureFormat::Jpeg);
    cache->store("promo.jpg", picture(1, 1, 99), PictureFormat::Jpeg);
    const Loaded kept = load("promo.jpg");
    ASSERT_TRUE(kept.picture);
    EXPECT_EQ(kept.picture->rgba, picture(1, 1, 99)->rgba);
}

struct NameCase {
    const char* what;
    const char* name;
    bool cacheable;
};
class CacheableName : public ::testing::TestWithParam<NameCase> {};

TEST_P(CacheableName, IsOneEntryOfTheCacheOrNone) {
    EXPECT_EQ(isCacheableName(GetParam().name), GetParam().cacheable);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CacheableName,
    ::testing::Values(NameCase{"plain", "promo.png", true},
                      NameCase{"query_and_escape_kept", "promo%2Epng?v=2", true},
                      NameCase{"dots_inside", "a..b", true}, NameCase{"empty", "", false},
                      NameCase{"dot", ".", false}, NameCase{"dot_dot", "..", false},
                      NameCase{"slash", "a/b.png", false},
                      NameCase{"backslash", "..\\outside.png", false},
                      NameCase{"control_character", "a\x01.png", false},
                      NameCase{"delete_character", "a\x7f.png", false}),
    caseName<NameCase>);

TEST_P(EveryPictureCache, KeepsAndFindsNothingUnderANameThatCouldLeaveIt) {
    for (const char* name : {"..", "a/b.png", "..\\x.png", ""}) {
        cache->store(name, picture(1, 1, 1), PictureFormat::Png);
        const Loaded loaded = load(name);
        EXPECT_EQ(loaded.answers, 1) << name;
        EXPECT_EQ(loaded.picture, nullptr) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path / "a")) << "nothing outside the cache";
}

INSTANTIATE_TEST_SUITE_P(
    Implementations, EveryPictureCache,
    ::testing::Values(Implementation{"files_of_the_desktop",
                                     [](const std::filesystem::path& folder,
                                        const PictureCodec& codec) {
                                         return std::make_unique<FilePictureCache>(folder, codec);
                                     }},
                      Implementation{"test_double_in_memory",
                                     [](const std::filesystem::path&, const PictureCodec&) {
                                         return std::make_unique<MemoryPictureCache>();
                                     }}),
    caseName<Implementation>);

class FileCache : public ::testing::Test {
protected:
    Loaded load(const std::string& name) {
        Loaded loaded;
        cache.load(name, loaded.sink());
        return loaded;
    }
    std::string contents(const std::string& name) {
        std::ifstream in(dir.path / "cache" / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TempDir dir;
    PlainCodec codec;
    FilePictureCache cache{dir.path / "cache", codec};
};

TEST_F(FileCache, WritesOneFileInTheFormatAskedAndNoTemporaryOne) {
    cache.store("promo.gif", picture(1, 1, 7), PictureFormat::Jpeg);
    EXPECT_EQ(contents("promo.gif").substr(0, 3), "JPG");
    cache.store("promo.png", picture(1, 1, 7), PictureFormat::Png);
    EXPECT_EQ(contents("promo.png").substr(0, 3), "PNG");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path / "cache"), {}), 2);
}

TEST_F(FileCache, DropsAFileThatDoesNotDecodeSoItIsDownloadedAgain) {
    std::filesystem::create_directories(dir.path / "cache");
    std::ofstream(dir.path / "cache" / "promo.png") << "torn";
    const Loaded loaded = load("promo.png");
    EXPECT_EQ(loaded.answers, 1);
    EXPECT_EQ(loaded.picture, nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir.path / "cache" / "promo.png"));
}

TEST_F(FileCache, AFolderThatIsAFileKeepsNothingAndLeavesTheFile) {
    std::ofstream(dir.path / "cache") << "not a folder";
    cache.store("promo.png", picture(1, 1, 7), PictureFormat::Png);
    EXPECT_EQ(load("promo.png").picture, nullptr);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path / "cache"));
}

TEST(MemoryCache, KeepsItsAnswersBackUntilTheTestLetsThemGoAndRecordsTheCalls) {
    MemoryPictureCache cache;
    cache.kept["promo.png"] = picture(2, 2, 5);
    cache.holdAnswers = true;
    Loaded kept, missing;
    cache.load("promo.png", kept.sink());
    cache.load("gone.png", missing.sink());
    EXPECT_EQ(kept.answers + missing.answers, 0);
    EXPECT_EQ(cache.answerHeld(), 2u);
    EXPECT_EQ(kept.answers, 1);
    EXPECT_EQ(kept.picture, cache.kept["promo.png"]);
    EXPECT_EQ(missing.answers, 1);
    EXPECT_EQ(missing.picture, nullptr);
    EXPECT_EQ(cache.answerHeld(), 0u);

    cache.store("new.jpg", picture(1, 1, 1), PictureFormat::Jpeg);
    EXPECT_EQ(cache.calls.take(), nlohmann::json::parse(R"([
        {"call": "load", "name": "promo.png"}, {"call": "load", "name": "gone.png"},
        {"call": "store", "name": "new.jpg", "format": "jpeg"}])"));
}

}  // namespace
}  // namespace plum::test
