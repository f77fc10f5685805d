#include "app/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plum {

namespace {

std::string failedTo(const char* what, const std::filesystem::path& file, int code) {
    return std::string(what) + " the lock file " + file.string() + ": " + std::strerror(code);
}

}  // namespace

FolderLock::FolderLock(const std::filesystem::path& dataDir) {
    const std::filesystem::path file = dataDir / kFileName;
    std::error_code error;
    std::filesystem::create_directories(dataDir, error);
    // Close-on-exec: a program the game starts (the desktop's opener) must not keep the
    // folder held after the game has ended. Not following a link and not waiting on a FIFO:
    // only a regular file of the folder's own is locked.
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = open(file.c_str(), O_RDWR | O_CREAT | flags, 0600);
    // A lock file made by a copy with more rights: a lock needs no write access.
    if (fd < 0 && errno == EACCES) fd = open(file.c_str(), O_RDONLY | flags);
    if (fd < 0) {
        const int code = errno;
        if (code == EACCES || code == EROFS || code == ENOENT || code == EPERM) {
            note_ = failedTo("The data folder is not held: cannot make", file, code);
            return;
        }
        throw std::runtime_error(failedTo("cannot open", file, code));
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        throw std::runtime_error("the lock file " + file.string() + " is not a regular file");
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        close(fd);
        if (code == EWOULDBLOCK)
            throw FolderInUse("the game is already running on the data folder " + dataDir.string() +
                              "; close that game first, or give this one another --data-dir");
        throw std::runtime_error(failedTo("cannot lock", file, code));
    }
    fd_ = fd;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) close(fd_);  // closing the last descriptor lets go of the lock
}

}  // namespace plum
