#pragma once
// Reading and writing where a file is meant. Only a regular file is read or written: a FIFO,
// a device or a folder named in its place is refused at once, where opening it would wait
// for a writer or reader forever or pour bytes into a device. Every write is checked to its
// end, so a full disk or a file-size limit is an error and not a short file taken for whole.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace plum {

struct ReadFile {
    std::optional<std::string> bytes;  // what was read; none on failure
    std::string error;                 // why not, for a log line or an answer
    bool notRegular = false;           // the path names a FIFO, a device, a folder...
};

// A regular file of at most `limit` bytes opened for reading (without blocking: reads of a
// regular file never wait anyway). The caller owns `fd` and closes it.
struct OpenFile {
    int fd = -1;            // -1 on failure
    std::size_t size = 0;   // its size when opened
    std::string error;      // why not, as ReadFile says it
    bool notRegular = false;
};
OpenFile openRegularFile(const std::filesystem::path& file, std::size_t limit);

// The whole of a regular file of at most `limit` bytes.
ReadFile readRegularFile(const std::filesystem::path& file, std::size_t limit);
// The first `count` bytes of a regular file, or all of a shorter one.
ReadFile readRegularFileStart(const std::filesystem::path& file, std::size_t count);

// A regular file, made or emptied, being written. A file that is not regular is left as it
// is. Nothing written stays behind unless finish() succeeds: a write that fails removes the
// part already written.
class RegularFileWriter {
public:
    explicit RegularFileWriter(std::filesystem::path file);
    ~RegularFileWriter();
    RegularFileWriter(const RegularFileWriter&) = delete;
    RegularFileWriter& operator=(const RegularFileWriter&) = delete;

    // False once the file could not be opened or a write failed; error() says why.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // Appends all of `bytes`; false (and nothing more is written) on failure.
    bool write(const void* bytes, std::size_t size);
    // Closes the file; the error text when it or an earlier step failed.
    std::optional<std::string> finish();

private:
    void fail(const std::string& what, int code);

    std::filesystem::path file_;
    int fd_ = -1;
    bool emptied_ = false;  // what was in the file is gone: a failure removes the file
    std::string error_;
};

// Writes `bytes` as the whole of a regular file; the reason on failure.
std::optional<std::string> writeRegularFile(const std::filesystem::path& file,
                                            std::string_view bytes);

}  // namespace plum
