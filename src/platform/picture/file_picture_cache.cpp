#include "platform/picture/file_picture_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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
                if (!ours) remember(name);  // an earlier version's picture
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
        if (!known && !remember(name)) return;
        if (!writeAtomically(folder_, name, *bytes) && !known) forget(name);
    }

    const fs::path& folder() const { return folder_; }

private:
    void readRecord() {
        if (recordRead_) return;
        recordRead_ = true;
        const auto bytes = readPictureFile(folder_ / RECORD_NAME, LARGEST_FILE);
        if (!bytes) return;
        std::istringstream lines(std::string(bytes->begin(), bytes->end()));
        for (std::string line; std::getline(lines, line);)
            if (isCacheableName(line) && !isReserved(line)) recorded_.insert(line);
    }
    bool writeRecord() {
        std::string text;
        for (const auto& name : recorded_) text += name + '\n';
        return writeAtomically(folder_, RECORD_NAME, {text.begin(), text.end()});
    }
    bool remember(const std::string& name) {
        recorded_.insert(name);
        if (writeRecord()) return true;
        recorded_.erase(name);
        return false;
    }
    void forget(const std::string& name) {
        if (recorded_.erase(name)) writeRecord();
    }

    fs::path folder_;
    const PictureCodec& codec_;
    bool recordRead_ = false;
    std::set<std::string> recorded_;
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
