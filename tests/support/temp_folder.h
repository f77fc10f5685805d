#pragma once
// A fresh folder of a test's own: made with a unique name under the system's temporary
// folder (TMPDIR), removed with everything in it when the helper goes. Tests that need a
// data folder, a cache, a settings file or a scratch copy make one of these and name their
// files under it, so no run meets another's leftovers.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace plum::test {

class TempFolder {
public:
    // `prefix` starts the folder's name, to tell whose a leftover is.
    explicit TempFolder(const std::string& prefix = "plumtest") : path_(make(prefix)) {}
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    static std::filesystem::path make(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX"));
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder from " + pattern);
        return pattern;
    }

    std::filesystem::path path_;
};

}  // namespace plum::test
