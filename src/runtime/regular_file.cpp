/*
 * Reads and writes files through POSIX descriptors, judging the file's type by fstat on the
 * descriptor already open, so that the file examined is the file used. Both readers share one loop
 * that opens through openRegularFile and closes the descriptor itself. The writer opens, checks
 * and only then empties its file; after that writes append until finish() closes it. Errors are
 * kept as sentence endings without the file's name, which the caller puts in front.
 */
#include "runtime/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace plum {
namespace {

std::string describe(int code) {
    return std::strerror(code);
}

// Reads up to `most` bytes; with `whole`, a file of more is an error.
ReadFile readRegular(const std::filesystem::path& file, std::size_t most, bool whole) {
    // A read of the start passes SIZE_MAX, so a file longer than `most` is not refused here; a
    // whole read is refused by its size before a byte is read.
    OpenFile open = openRegularFile(file, whole ? most : SIZE_MAX);
    ReadFile result;
    result.error = std::move(open.error);
    result.notRegular = open.notRegular;
    if (open.fd < 0) return result;
    const int fd = open.fd;
    const auto tooLarge = "is larger than " + std::to_string(most) + " bytes";
    std::string bytes;
    char buffer[16384];
    while (true) {
        // One byte past `most` tells a whole read that the file grew past its limit.
        const std::size_t room = most + (whole ? 1 : 0) - bytes.size();
        // Only a read of the start ends here: with `most` 100, a first read of 40 bytes leaves
        // room for 60, then none. A whole read starts with room for 101, and a 101st byte makes it
        // fail below.
        if (room == 0) {
            result.bytes = std::move(bytes);
            break;
        }
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, room));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.error = "cannot be read (" + describe(errno) + ")";
            break;
        }
        // End of file is success even when nothing was read: an empty file gives an empty string,
        // not a missing one, and requireHeader relies on that difference.
        if (n == 0) {
            result.bytes = std::move(bytes);
            break;
        }
        if (whole && bytes.size() + static_cast<std::size_t>(n) > most) {
            result.error = tooLarge;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return result;
}

}  // namespace

OpenFile openRegularFile(const std::filesystem::path& file, std::size_t limit) {
    OpenFile result;
    // Without O_NONBLOCK, opening a FIFO waits for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        result.error = "cannot be opened (" + describe(errno) + ")";
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.error = "cannot be examined (" + describe(errno) + ")";
    } else if (!S_ISREG(info.st_mode)) {
        result.error = "is not a regular file";
        result.notRegular = true;
    } else if (static_cast<std::uintmax_t>(info.st_size) > limit) {
        result.error = "is larger than " + std::to_string(limit) + " bytes";
    } else {
        // The one path that hands the descriptor to the caller; the failing branches fall through
        // to the close and leave `fd` at -1.
        result.fd = fd;
        result.size = static_cast<std::size_t>(info.st_size);
        return result;
    }
    ::close(fd);
    return result;
}

ReadFile readRegularFile(const std::filesystem::path& file, std::size_t limit) {
    return readRegular(file, limit, true);
}

ReadFile readRegularFileStart(const std::filesystem::path& file, std::size_t count) {
    return readRegular(file, count, false);
}

RegularFileWriter::RegularFileWriter(std::filesystem::path file) : file_(std::move(file)) {
    // Not emptied on opening: what is there is looked at first. O_NONBLOCK makes a FIFO
    // without a reader fail at once (ENXIO) instead of waiting for one.
    fd_ = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd_ < 0) {
        const int code = errno;
        if (code == ENXIO) {
            error_ = "is not a regular file";
        } else {
            error_ = "cannot be opened (" + describe(code) + ")";
        }
        return;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        fail("cannot be examined", errno);
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        error_ = "is not a regular file";
        return;
    }
    // Only the opening had to be non-blocking, so the flag is taken off before any write.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        fail("cannot be set up", errno);
        return;
    }
    // Emptying comes last, so a failure in any earlier step leaves existing contents as they were.
    if (::ftruncate(fd_, 0) != 0) {
        fail("cannot be emptied", errno);
        return;
    }
    emptied_ = true;
}

RegularFileWriter::~RegularFileWriter() {
    if (fd_ >= 0) {
        // Never finished: a part of a file is no file.
        ::close(fd_);
        if (emptied_) ::unlink(file_.c_str());
    }
}

// Leaves `fd_` at -1, which makes later writes return false and the destructor do nothing.
void RegularFileWriter::fail(const std::string& what, int code) {
    error_ = what + " (" + describe(code) + ")";
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        // Once emptied, what was there is gone anyway; a part of a picture is no picture.
        if (emptied_) ::unlink(file_.c_str());
    }
}

bool RegularFileWriter::write(const void* bytes, std::size_t size) {
    if (fd_ < 0) return false;
    const auto* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t n = ::write(fd_, at, size);
        if (n < 0 && errno == EINTR) continue;
        // A write may take only part: of 10 bytes, 4 taken leave 6 for the next turn. A result of
        // 0 sets no errno and could repeat forever, so it is reported as a full disk.
        if (n <= 0) {
            fail("cannot be written", n < 0 ? errno : ENOSPC);
            return false;
        }
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::string> RegularFileWriter::finish() {
    if (fd_ >= 0) {
        const int rc = ::close(fd_);
        // Copied before unlink can overwrite errno.
        const int code = errno;
        fd_ = -1;
        if (rc != 0) {
            if (emptied_) ::unlink(file_.c_str());
            error_ = "cannot be written (" + describe(code) + ")";
        }
    }
    if (error_.empty()) return std::nullopt;
    return error_;
}

std::optional<std::string> writeRegularFile(const std::filesystem::path& file,
                                            std::string_view bytes) {
    RegularFileWriter writer(file);
    // The result can be ignored because finish() returns the error kept from a failed open or
    // write.
    writer.write(bytes.data(), bytes.size());
    return writer.finish();
}

}  // namespace plum
