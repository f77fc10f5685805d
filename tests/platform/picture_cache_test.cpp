// The picture cache as the game relies on it, for every implementation: what is stored comes
// back, once, and names that could reach outside the cache keep nothing; then what only the
// files of the desktop do (work off the main thread, files it did not write, long names, an
// undecodable file, an unusable folder), and the test double's answers kept back for a
// later frame.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "platform/picture/file_picture_cache.h"
#include "platform/picture/memory_picture_cache.h"
#include "runtime/background_work.h"
#include "support/case_name.h"
#include "support/game_fixture.h"

namespace plum::test {
namespace {

// A codec of our own, so these tests need no image library: "PNG"/"JPG", the size, the
// pixels. It refuses anything else, as a real codec refuses a torn file. It notes the
// threads it was called on.
class PlainCodec : public PictureCodec {
public:
    DecodedPicture decode(const std::vector<std::uint8_t>& bytes) const override {
        noteThread();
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
        noteThread();
        std::vector<std::uint8_t> bytes;
        for (char ch : std::string(format == PictureFormat::Png ? "PNG" : "JPG"))
            bytes.push_back(static_cast<std::uint8_t>(ch));
        bytes.push_back(static_cast<std::uint8_t>(picture.width));
        bytes.push_back(static_cast<std::uint8_t>(picture.height));
        bytes.insert(bytes.end(), picture.rgba.begin(), picture.rgba.end());
        return bytes;
    }
    std::set<std::thread::id> threads() const {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    void noteThread() const {
        std::lock_guard lock(mutex_);
        threads_.insert(std::this_thread::get_id());
    }
    mutable std::mutex mutex_;
    mutable std::set<std::thread::id> threads_;
};

// Frames go on until `done` holds; false after two seconds.
template <class Condition>
bool pumpUntil(ServicePump& pump, Condition done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        pump.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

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
                                                const PictureCodec& codec, ServicePump& pump)>
        make;
};

class EveryPictureCache : public ::testing::TestWithParam<Implementation> {
protected:
    void SetUp() override { cache = GetParam().make(dir.path() / "cache", codec, pump); }
    void TearDown() override { cache.reset(); }
    // What the cache answers, once it has: at once or in a later frame.
    Loaded load(const std::string& name) {
        Loaded loaded;
        cache->load(name, loaded.sink());
        EXPECT_TRUE(pumpUntil(pump, [&] { return loaded.answers > 0; })) << name;
        pump.pump();  // no second answer follows
        return loaded;
    }

    TempFolder dir;
    PlainCodec codec;
    ServicePump pump;
    std::unique_ptr<PictureCache> cache;
};

// The desktop's file cache with the work it runs on.
class WorkingFileCache : public PictureCache {
public:
    WorkingFileCache(const std::filesystem::path& folder, const PictureCodec& codec,
                     ServicePump& pump, BackgroundWork::Mode mode)
        : work_(pump, mode), files_(folder, codec, work_) {}
    void load(const std::string& name, Found found) override { files_.load(name, found); }
    void store(const std::string& name, std::shared_ptr<const Picture> picture,
               PictureFormat format) override {
        files_.store(name, std::move(picture), format);
    }

private:
    BackgroundWork work_;
    FilePictureCache files_;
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
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "a")) << "nothing outside the cache";
}

INSTANTIATE_TEST_SUITE_P(
    Implementations, EveryPictureCache,
    ::testing::Values(
        Implementation{"files_of_the_desktop",
                       [](const std::filesystem::path& folder, const PictureCodec& codec,
                          ServicePump& pump) {
                           return std::make_unique<WorkingFileCache>(
                               folder, codec, pump, BackgroundWork::Mode::OwnThread);
                       }},
        Implementation{"files_of_a_build_without_threads",
                       [](const std::filesystem::path& folder, const PictureCodec& codec,
                          ServicePump& pump) {
                           return std::make_unique<WorkingFileCache>(
                               folder, codec, pump, BackgroundWork::Mode::MainThread);
                       }},
        Implementation{"test_double_in_memory",
                       [](const std::filesystem::path&, const PictureCodec&, ServicePump&) {
                           return std::make_unique<MemoryPictureCache>();
                       }}),
    caseName<Implementation>);

class FileCache : public ::testing::Test {
protected:
    Loaded load(const std::string& name) {
        Loaded loaded;
        cache.load(name, loaded.sink());
        EXPECT_TRUE(pumpUntil(pump, [&] { return loaded.answers > 0; })) << name;
        return loaded;
    }
    void store(const std::string& name, std::shared_ptr<const Picture> p,
               PictureFormat format = PictureFormat::Png) {
        cache.store(name, std::move(p), format);
        EXPECT_TRUE(pumpUntil(pump, [&] { return work.unfinished() == 0; }));
    }
    std::filesystem::path folder() const { return dir.path() / "cache"; }
    std::string contents(const std::string& name) {
        std::ifstream in(folder() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void put(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(folder());
        std::ofstream(folder() / name, std::ios::binary) << bytes;
    }
    // The names in the folder, the cache's own record aside.
    std::set<std::string> names() {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder()))
            if (entry.path().filename() != FilePictureCache::RECORD_NAME)
                found.insert(entry.path().filename().string());
        return found;
    }

    TempFolder dir;
    PlainCodec codec;
    ServicePump pump;
    BackgroundWork work{pump};
    FilePictureCache cache{dir.path() / "cache", codec, work};
};

TEST_F(FileCache, WritesOneFileInTheFormatAskedAndNoTemporaryOne) {
    store("promo.gif", picture(1, 1, 7), PictureFormat::Jpeg);
    EXPECT_EQ(contents("promo.gif").substr(0, 3), "JPG");
    store("promo.png", picture(1, 1, 7), PictureFormat::Png);
    EXPECT_EQ(contents("promo.png").substr(0, 3), "PNG");
    EXPECT_EQ(names(), (std::set<std::string>{"promo.gif", "promo.png"}));
}

TEST_F(FileCache, ReadsDecodesEncodesAndWritesOffTheMainThreadAndAnswersInALaterFrame) {
    if (!BackgroundWork::kHasThreads) GTEST_SKIP() << "this build has no threads";
    cache.store("promo.png", picture(2, 2, 3), PictureFormat::Png);
    Loaded loaded;
    cache.load("promo.png", loaded.sink());
    EXPECT_EQ(loaded.answers, 0) << "never before load returns";
    ASSERT_TRUE(pumpUntil(pump, [&] { return loaded.answers > 0; }));
    ASSERT_TRUE(loaded.picture);
    EXPECT_EQ(loaded.picture->rgba, picture(2, 2, 3)->rgba);
    const auto threads = codec.threads();
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_FALSE(threads.count(std::this_thread::get_id())) << "the codec ran on the main thread";
}

TEST_F(FileCache, DropsAFileOfItsOwnThatNoLongerDecodesSoItIsDownloadedAgain) {
    store("promo.png", picture(1, 1, 7));
    put("promo.png", "torn");
    const Loaded loaded = load("promo.png");
    EXPECT_EQ(loaded.answers, 1);
    EXPECT_EQ(loaded.picture, nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder() / "promo.png"));
    store("promo.png", picture(1, 1, 8));
    EXPECT_EQ(load("promo.png").picture->rgba, picture(1, 1, 8)->rgba);
}

// A replacement that cannot be written leaves the picture there as the cache's own: once it
// no longer decodes, it is dropped as any other of its files would be.
TEST_F(FileCache, APictureWhoseReplacementFailedStaysItsOwn) {
    store("promo.png", picture(1, 1, 7));
    const auto away = dir.path() / "away";
    std::filesystem::rename(folder(), away);
    std::ofstream(folder()) << "a file where the folder was";  // every write in it fails
    store("promo.png", picture(1, 1, 8));
    std::filesystem::remove(folder());
    std::filesystem::rename(away, folder());
    EXPECT_EQ(contents("promo.png").substr(0, 3), "PNG");

    put("promo.png", "torn");
    EXPECT_EQ(load("promo.png").picture, nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder() / "promo.png"));
}

// The folder is shared: whatever the cache did not write is another program's, and only a
// regular file is ever read. Each is neither read, nor replaced, nor removed, and nothing is
// kept under its name.
struct ForeignCase {
    const char* what;
    enum Kind { File, Folder, Pipe, Link } kind;
    std::string bytes;  // of the file, or of the picture file a link leads to
};
class FileCacheForeign : public FileCache, public ::testing::WithParamInterface<ForeignCase> {};

TEST_P(FileCacheForeign, IsNeverReadReplacedNorRemovedAndNothingIsKeptUnderItsName) {
    const ForeignCase& c = GetParam();
    const std::string name = "prefs.sqlite";
    const auto path = folder() / name;
    const auto outside = dir.path() / "outside.png";
    switch (c.kind) {
        case ForeignCase::File: put(name, c.bytes); break;
        case ForeignCase::Folder: std::filesystem::create_directories(path); break;
        case ForeignCase::Pipe:
            std::filesystem::create_directories(folder());
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            break;
        case ForeignCase::Link:
            std::ofstream(outside, std::ios::binary) << c.bytes;
            std::filesystem::create_directories(folder());
            std::filesystem::create_symlink(outside, path);
            break;
    }
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(load(name).picture, nullptr) << round;
        store(name, picture(1, 1, 7));
    }
    const auto status = std::filesystem::symlink_status(path);
    switch (c.kind) {
        case ForeignCase::File:
            EXPECT_TRUE(std::filesystem::is_regular_file(status));
            EXPECT_EQ(contents(name), c.bytes);
            break;
        case ForeignCase::Folder: EXPECT_TRUE(std::filesystem::is_directory(status)); break;
        case ForeignCase::Pipe: EXPECT_TRUE(std::filesystem::is_fifo(status)); break;
        case ForeignCase::Link: {
            EXPECT_TRUE(std::filesystem::is_symlink(status));
            std::ifstream in(outside, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.bytes);
            break;
        }
    }
    EXPECT_EQ(names(), (std::set<std::string>{name}));
}

// A picture as this cache writes it, for a link to lead to.
std::string plainPictureBytes() {
    const auto bytes =
        std::get<std::vector<std::uint8_t>>(PlainCodec().encode(*picture(1, 1, 5), PictureFormat::Png));
    return {bytes.begin(), bytes.end()};
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileCacheForeign,
    ::testing::Values(
        ForeignCase{"a_store", ForeignCase::File, std::string("SQLite format 3\0x", 17)},
        ForeignCase{"torn", ForeignCase::File, "PNG\x02"},
        ForeignCase{"empty", ForeignCase::File, ""},
        ForeignCase{"a_folder", ForeignCase::Folder, ""},
        ForeignCase{"a_pipe", ForeignCase::Pipe, ""},
        ForeignCase{"a_link_to_a_picture_elsewhere", ForeignCase::Link, plainPictureBytes()}),
    caseName<ForeignCase>);

TEST_F(FileCache, APictureItDidNotRecordIsShownAndThenKeptAsItsOwn) {
    // As an earlier version, which kept no record, left it.
    const auto bytes = std::get<std::vector<std::uint8_t>>(
        codec.encode(*picture(1, 1, 5), PictureFormat::Png));
    put("promo.png", std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(load("promo.png").picture->rgba, picture(1, 1, 5)->rgba);
    store("promo.png", picture(1, 1, 6));
    EXPECT_EQ(load("promo.png").picture->rgba, picture(1, 1, 6)->rgba);
}

TEST_F(FileCache, TheRecordOutlivesTheCacheThatWroteIt) {
    store("promo.png", picture(1, 1, 7));
    put("promo.png", "torn");
    FilePictureCache later(folder(), codec, work);
    Loaded loaded;
    later.load("promo.png", loaded.sink());
    ASSERT_TRUE(pumpUntil(pump, [&] { return loaded.answers > 0; }));
    EXPECT_FALSE(std::filesystem::exists(folder() / "promo.png")) << "known as its own";
}

TEST_F(FileCache, KeepsNothingUnderItsOwnReservedNames) {
    store("promo.png", picture(1, 1, 7));
    const std::string record = contents(FilePictureCache::RECORD_NAME);
    for (const std::string& name : {std::string(FilePictureCache::RECORD_NAME),
                                   std::string(FilePictureCache::RESERVED_PREFIX) + "abc123"}) {
        store(name, picture(1, 1, 1));
        EXPECT_EQ(load(name).picture, nullptr) << name;
    }
    EXPECT_EQ(contents(FilePictureCache::RECORD_NAME), record);
    EXPECT_EQ(names(), (std::set<std::string>{"promo.png"}));
}

struct LongNameCase {
    const char* what;
    std::size_t bytes;
    bool kept;
};
class FileCacheLongName : public FileCache, public ::testing::WithParamInterface<LongNameCase> {};

TEST_P(FileCacheLongName, KeepsNamesUpToTheFileNameLimitAndLeavesNothingBehind) {
    const std::string name = std::string(GetParam().bytes - 4, 'n') + ".png";
    store(name, picture(1, 1, 7));
    const Loaded loaded = load(name);
    EXPECT_EQ(loaded.picture != nullptr, GetParam().kept);
    EXPECT_EQ(names(), GetParam().kept ? std::set<std::string>{name} : std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Names, FileCacheLongName,
                         ::testing::Values(LongNameCase{"bytes_250", 250, true},
                                           LongNameCase{"bytes_255", 255, true},
                                           LongNameCase{"bytes_256", 256, false}),
                         caseName<LongNameCase>);

TEST_F(FileCache, AFolderThatIsAFileKeepsNothingAndLeavesTheFile) {
    std::ofstream(dir.path() / "cache") << "not a folder";
    store("promo.png", picture(1, 1, 7));
    EXPECT_EQ(load("promo.png").picture, nullptr);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "cache"));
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

namespace plum::test {
namespace {

// A codec whose files are padded to `padding` bytes: large files from small pictures.
class PaddedCodec : public PlainCodec {
public:
    explicit PaddedCodec(std::size_t padding) : padding_(padding) {}
    DecodedPicture decode(const std::vector<std::uint8_t>& bytes) const override {
        if (bytes.size() < 5) return std::string("too short");
        const std::size_t size = 5 + std::size_t{bytes[3]} * bytes[4] * 4;
        return PlainCodec::decode({bytes.begin(), bytes.begin() + static_cast<long>(
                                                                 std::min(size, bytes.size()))});
    }
    EncodedPicture encode(const Picture& picture, PictureFormat format) const override {
        EncodedPicture encoded = PlainCodec::encode(picture, format);
        std::get<std::vector<std::uint8_t>>(encoded).resize(padding_, 0);
        return encoded;
    }

private:
    std::size_t padding_;
};

// At most MOST_PICTURES of its own: the least recently shown go first (a picture found by
// a load counts as shown), and a file it did not write neither counts nor goes.
TEST_F(FileCache, KeepsAtMostItsNumberOfPicturesLeastRecentlyShownFirstOut) {
    ASSERT_EQ(FilePictureCache::MOST_PICTURES, 24u);
    put("foreign.png", "not ours");
    auto name = [](int i) { return "p" + std::to_string(100 + i) + ".png"; };
    for (int i = 0; i < 23; ++i) store(name(i), picture(2, 2, static_cast<std::uint8_t>(i)));
    ASSERT_TRUE(load(name(0)).picture);  // shown again: now the most recent
    for (int i = 23; i < 30; ++i) store(name(i), picture(2, 2, static_cast<std::uint8_t>(i)));
    std::set<std::string> expected{"foreign.png", name(0)};
    for (int i = 7; i < 30; ++i) expected.insert(name(i));
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(contents("foreign.png"), "not ours");
    // What went is forgotten: the record names just what is kept, and a new cache agrees.
    FilePictureCache again{folder(), codec, work};
    Loaded gone;
    again.load(name(1), gone.sink());
    ASSERT_TRUE(pumpUntil(pump, [&] { return gone.answers > 0; }));
    EXPECT_FALSE(gone.picture);
    EXPECT_EQ(names(), expected);
}

// At most MOST_BYTES of its own: three pictures of 20 MiB keep the last two; one larger
// than the bound alone is still kept once stored.
TEST_F(FileCache, KeepsAtMostItsBytesAndThePictureJustStored) {
    ASSERT_EQ(FilePictureCache::MOST_BYTES, std::uintmax_t{48} << 20);
    PaddedCodec large(std::size_t{20} << 20);
    FilePictureCache big{folder(), large, work};
    auto keep = [&](FilePictureCache& into, const std::string& name) {
        into.store(name, picture(1, 1, 1), PictureFormat::Png);
        ASSERT_TRUE(pumpUntil(pump, [&] { return work.unfinished() == 0; }));
    };
    for (const char* name : {"a.png", "b.png", "c.png"}) keep(big, name);
    EXPECT_EQ(names(), (std::set<std::string>{"b.png", "c.png"}));
    PaddedCodec huge(std::size_t{50} << 20);
    FilePictureCache bigger{folder(), huge, work};
    keep(bigger, "d.png");
    EXPECT_EQ(names(), (std::set<std::string>{"d.png"}));
}

// A codec that writes slowly enough to be killed while its file is being written.
class SlowCodec : public PlainCodec {
public:
    EncodedPicture encode(const Picture& picture, PictureFormat format) const override {
        EncodedPicture encoded = PlainCodec::encode(picture, format);
        std::get<std::vector<std::uint8_t>>(encoded).resize(std::size_t{256} << 20, 0);
        return encoded;
    }
};

std::vector<std::string> temporaries(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(FilePictureCache::RESERVED_PREFIX) &&
            name != FilePictureCache::RECORD_NAME)
            found.push_back(name);
    }
    return found;
}

// A run killed while it writes a picture leaves its temporary file; the next run's cache
// removes it at its first use, and leaves a temporary that a live writer holds.
TEST_F(FileCache, RemovesTheTemporaryAKilledRunLeftAndNoLiveOne) {
    std::filesystem::create_directories(folder());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ServicePump childPump;
        BackgroundWork childWork(childPump, BackgroundWork::Mode::MainThread);
        SlowCodec slow;
        FilePictureCache writer(folder(), slow, childWork);
        writer.store("promo.png", picture(1, 1, 1), PictureFormat::Png);
        for (;;) childPump.pump();
    }
    // Killed once its picture's temporary has a MiB, long before its 256 MiB are written (the
    // record, written first, goes through a temporary of a few bytes).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool writing = false;
    while (!writing && std::chrono::steady_clock::now() < deadline) {
        for (const auto& name : temporaries(folder())) {
            std::error_code error;
            if (std::filesystem::file_size(folder() / name, error) > (1u << 20) && !error)
                writing = true;
        }
        if (!writing) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_TRUE(writing) << "the child never started writing";
    ASSERT_EQ(temporaries(folder()).size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(folder() / "promo.png"));

    // A live writer's temporary, held as writeAtomically() holds its own.
    const auto live = folder() / (std::string(FilePictureCache::RESERVED_PREFIX) + "Live01");
    const int held = ::open(live.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_FALSE(load("promo.png").picture);
    EXPECT_EQ(temporaries(folder()), (std::vector<std::string>{live.filename().string()}));
    ::close(held);
}

}  // namespace
}  // namespace plum::test
