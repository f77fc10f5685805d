#include "platform/picture/file_picture_cache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "runtime/background_work.h"
#include "runtime/regular_file.h"

namespace plum {

namespace {

namespace fs = std::filesystem;

bool isReserved(const std::string& name) {
    return name.rfind(FilePictureCache::RESERVED_PREFIX, 0) == 0;
}

// Whether `name` is one of the temporary names writeAtomically() makes: the prefix and six
// letters or digits.
bool isTemporaryName(const std::string& name) {
    const std::size_t prefix = std::strlen(FilePictureCache::RESERVED_PREFIX);
    if (name.size() != prefix + 6 || !isReserved(name)) return false;
    return std::all_of(name.begin() + static_cast<long>(prefix), name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

// Removes the temporaries a run killed while writing left behind: regular files of the
// temporary names that no writer holds locked. Nothing else is touched.
void removeLeftovers(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!isTemporaryName(name)) continue;
        if (!fs::is_regular_file(fs::symlink_status(it->path(), error))) continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) fs::remove(it->path(), error);
        ::close(fd);
    }
}

// The bytes of a regular file of at most `limit` bytes, never through a link; none for
// anything else, so that a pipe or a device under a picture's name cannot hold the work up.
std::optional<std::vector<std::uint8_t>> readPictureFile(const fs::path& path,
                                                         std::uintmax_t limit) {
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(path, error))) return std::nullopt;
    ReadFile read = readRegularFile(path, static_cast<std::size_t>(limit));
    if (!read.bytes) return std::nullopt;
    return std::vector<std::uint8_t>(read.bytes->begin(), read.bytes->end());
}

// Writes `bytes` under a short temporary name in `folder` and renames it to `name`, so the
// folder never holds a torn file. False when any step failed; nothing is left behind then.
bool writeAtomically(const fs::path& folder, const std::string& name,
                     const std::vector<std::uint8_t>& bytes) {
    std::error_code error;
    fs::create_directories(folder, error);
    std::string temporary = (folder / (std::string(FilePictureCache::RESERVED_PREFIX) + "XXXXXX"))
                                .string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // Held while the file is written: a cache starting meanwhile (another run on the same
    // folder) sees a write under way, not a leftover. The kernel lets go if the run dies.
    ::flock(fd, LOCK_EX);
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    ok = ::close(fd) == 0 && ok;
    if (ok) {
        fs::rename(temporary, folder / name, error);
        ok = !error;
    }
    if (!ok) fs::remove(temporary, error);
    return ok;
}

}  // namespace

class FilePictureCache::Files {
public:
    Files(fs::path folder, const PictureCodec& codec) : folder_(std::move(folder)), codec_(codec) {}

    std::shared_ptr<const Picture> load(const std::string& name) {
        if (!isCacheableName(name) || isReserved(name)) return nullptr;
        readRecord();
        const fs::path path = folder_ / name;
        const bool ours = recorded_.count(name) > 0;
        std::error_code error;
        const fs::file_status status = fs::symlink_status(path, error);
        if (!fs::exists(status)) {
            if (ours) forget(name);
            return nullptr;
        }
        if (!fs::is_regular_file(status)) return nullptr;  // not ours, whatever the record says
        if (auto bytes = readPictureFile(path, LARGEST_FILE)) {
            DecodedPicture decoded = codec_.decode(*bytes);
            if (auto* picture = std::get_if<std::shared_ptr<const Picture>>(&decoded);
                picture && *picture) {
                remember(name);  // shown now: the last to go (and an earlier version's, ours)
                return *picture;
            }
        }
        // A file of ours that no longer decodes would show a broken banner forever: it goes,
        // so the picture is downloaded again. Anyone else's file stays as it is.
        if (ours) {
            fs::remove(path, error);
            forget(name);
        }
        return nullptr;
    }

    void store(const std::string& name, const Picture& picture, PictureFormat format) {
        if (!isCacheableName(name) || isReserved(name)) return;
        readRecord();
        const fs::path path = folder_ / name;
        std::error_code error;
        const fs::file_status status = fs::symlink_status(path, error);
        if (fs::exists(status) && (!fs::is_regular_file(status) || !recorded_.count(name)))
            return;  // a file this cache did not write
        EncodedPicture encoded = codec_.encode(picture, format);
        const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&encoded);
        if (!bytes) return;
        // Recorded before the picture lands: a record naming a missing file costs nothing,
        // a picture file without its record line would be anyone's. A failed write forgets
        // only a name it recorded: a picture it failed to replace is still the cache's own.
        const bool known = recorded_.count(name) > 0;
        if (!remember(name) && !known) return;
        if (!writeAtomically(folder_, name, *bytes)) {
            if (!known) forget(name);
            return;
        }
        keepWithinBounds(name);
    }

    const fs::path& folder() const { return folder_; }

private:
    // The record lists the names from the least to the most recently shown. The first use
    // of the cache in a run also clears what a killed run left.
    void readRecord() {
        if (recordRead_) return;
        recordRead_ = true;
        removeLeftovers(folder_);
        const auto bytes = readPictureFile(folder_ / RECORD_NAME, LARGEST_FILE);
        if (!bytes) return;
        std::istringstream lines(std::string(bytes->begin(), bytes->end()));
        for (std::string line; std::getline(lines, line);)
            if (isCacheableName(line) && !isReserved(line) && recorded_.insert(line).second)
                order_.push_back(line);
    }
    bool writeRecord() {
        std::string text;
        for (const auto& name : order_) text += name + '\n';
        return writeAtomically(folder_, RECORD_NAME, {text.begin(), text.end()});
    }
    // Records the name as the most recently shown; false (and the record as it was) when
    // the record cannot be written.
    bool remember(const std::string& name) {
        const auto before = order_;
        const bool added = recorded_.insert(name).second;
        std::erase(order_, name);
        order_.push_back(name);
        if (writeRecord()) return true;
        if (added) recorded_.erase(name);
        order_ = before;
        return false;
    }
    void forget(const std::string& name) {
        if (!recorded_.erase(name)) return;
        std::erase(order_, name);
        writeRecord();
    }
    // Removes the least recently shown pictures of its own until at most MOST_PICTURES and
    // MOST_BYTES are kept; `kept`, just written, stays whatever its size.
    void keepWithinBounds(const std::string& kept) {
        std::vector<std::pair<std::string, std::uintmax_t>> files;  // oldest first
        std::uintmax_t bytes = 0;
        for (const auto& name : order_) {
            std::error_code error;
            const fs::path path = folder_ / name;
            const fs::file_status status = fs::symlink_status(path, error);
            if (!fs::is_regular_file(status)) continue;  // gone, or not ours any more
            const std::uintmax_t size = fs::file_size(path, error);
            if (error) continue;
            files.emplace_back(name, size);
            bytes += size;
        }
        std::size_t count = files.size();
        std::vector<std::string> gone;
        for (const auto& [name, size] : files) {
            if (count <= MOST_PICTURES && bytes <= MOST_BYTES) break;
            if (name == kept) continue;
            std::error_code error;
            if (!fs::remove(folder_ / name, error) || error) continue;
            gone.push_back(name);
            --count;
            bytes -= size;
        }
        if (gone.empty()) return;
        for (const auto& name : gone) {
            recorded_.erase(name);
            std::erase(order_, name);
        }
        writeRecord();
    }

    fs::path folder_;
    const PictureCodec& codec_;
    bool recordRead_ = false;
    std::set<std::string> recorded_;
    std::vector<std::string> order_;  // the recorded names, least recently shown first
};

FilePictureCache::FilePictureCache(fs::path folder, const PictureCodec& codec, BackgroundWork& work)
    : files_(std::make_shared<Files>(std::move(folder), codec)), work_(work) {}

const fs::path& FilePictureCache::folder() const {
    return files_->folder();
}

void FilePictureCache::load(const std::string& name, Found found) {
    std::shared_ptr<Files> files = files_;
    work_.run([files, name] { return files->load(name); },
              [found = std::move(found)](std::shared_ptr<const Picture> picture) {
                  found(std::move(picture));
              });
}

void FilePictureCache::store(const std::string& name, std::shared_ptr<const Picture> picture,
                             PictureFormat format) {
    if (!picture) return;
    std::shared_ptr<Files> files = files_;
    work_.run(
        [files, name, picture = std::move(picture), format] {
            files->store(name, *picture, format);
            return true;
        },
        [ended = storesEnded_](bool) { ++*ended; });
}

}  // namespace plum
