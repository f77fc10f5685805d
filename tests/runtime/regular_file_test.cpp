// Reading and writing only regular files: what is not one is refused at once and left as it
// is, and a write cut short (a full disk, a file-size limit) is an error with nothing left.
#include "runtime/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "support/file_size_limit.h"
#include "support/game_fixture.h"

namespace plum {
namespace {

std::string contents(const std::filesystem::path& file) {
    std::ostringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    return text.str();
}

struct RegularFiles : ::testing::Test {
    test::TempFolder dir;
    std::filesystem::path fifo = dir.path() / "pipe";
    std::filesystem::path folder = dir.path() / "folder";
    void SetUp() override {
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        std::filesystem::create_directory(folder);
    }
};

TEST_F(RegularFiles, ReadsAWholeFileWithinItsLimitAndNothingElse) {
    const auto file = dir.path() / "text";
    std::ofstream(file) << "twelve bytes";
    EXPECT_EQ(readRegularFile(file, 12).bytes, "twelve bytes");
    EXPECT_EQ(readRegularFileStart(file, 6).bytes, "twelve");
    EXPECT_EQ(readRegularFileStart(file, 100).bytes, "twelve bytes");
    EXPECT_TRUE(readRegularFileStart(fifo, 100).notRegular);
    EXPECT_FALSE(readRegularFileStart(dir.path() / "missing", 100).notRegular);
    struct Refused {
        std::filesystem::path file;
        std::size_t limit;
        const char* says;
    };
    for (const Refused& c :
         {Refused{file, 11, "larger than 11 bytes"}, Refused{fifo, 100, "not a regular file"},
          Refused{folder, 100, "not a regular file"},
          Refused{"/dev/zero", 100, "not a regular file"},
          Refused{dir.path() / "missing", 100, "cannot be opened"}}) {
        const ReadFile read = readRegularFile(c.file, c.limit);
        EXPECT_FALSE(read.bytes) << c.file;
        EXPECT_NE(read.error.find(c.says), std::string::npos) << c.file << ": " << read.error;
        // Opened to be read later, the same files are refused the same way.
        const OpenFile open = openRegularFile(c.file, c.limit);
        EXPECT_EQ(open.fd, -1) << c.file;
        EXPECT_EQ(open.error, read.error) << c.file;
        EXPECT_EQ(open.notRegular, read.notRegular) << c.file;
    }
    const OpenFile open = openRegularFile(file, 12);
    ASSERT_GE(open.fd, 0) << open.error;
    EXPECT_EQ(open.size, 12u);
    char start[6];
    EXPECT_EQ(::read(open.fd, start, sizeof start), 6);
    EXPECT_EQ(std::string(start, sizeof start), "twelve");
    ::close(open.fd);
}

TEST_F(RegularFiles, WritesARegularFileWholeAndRefusesAnythingElseUntouched) {
    const auto file = dir.path() / "out";
    std::ofstream(file) << "an older and longer content";
    EXPECT_EQ(writeRegularFile(file, "new"), std::nullopt);
    EXPECT_EQ(contents(file), "new");

    // A FIFO with a reader would take the bytes; one without would fail to open at once.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    for (const std::filesystem::path& target :
         {fifo, folder, std::filesystem::path("/dev/full"), std::filesystem::path("/dev/null")}) {
        const auto error = writeRegularFile(target, "bytes");
        ASSERT_TRUE(error) << target;
        EXPECT_FALSE(error->empty());
    }
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0);  // nothing went into the FIFO
    ::close(reader);
    EXPECT_EQ(writeRegularFile(fifo, "bytes").value_or(""), "is not a regular file");
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// A disk that fills up midway, made here by a limit on the size of files this process writes.
TEST_F(RegularFiles, AWriteCutShortIsAnErrorAndLeavesNoPartBehind) {
    const auto file = dir.path() / "big";
    const auto error = test::withFileSizeLimit(
        4096, [&] { return writeRegularFile(file, std::string(10000, 'x')); });
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("cannot be written"), std::string::npos) << *error;
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace plum
