#pragma once
// One running game per data folder. Two copies on one folder would each write their own
// credits over the other's, and the books would stop balancing. The game holds an advisory
// lock on a file in the data folder while it runs; the kernel lets go of it when the process
// ends in any way, so a crash never leaves the folder held.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace plum {

// The program's exit code when another running game holds the data folder.
inline constexpr int kExitFolderInUse = 3;

// The start was refused because another running game holds the data folder.
class FolderInUse : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FolderLock {
public:
    // The name of the lock file in the data folder.
    static constexpr const char* kFileName = "plumparade.lock";

    // Holds `dataDir` for as long as the object lives. Throws FolderInUse when another
    // process holds it. A folder where no lock file can be made (read-only) is not held:
    // nothing can be saved there, so two copies cannot undo each other's saves; `note()`
    // then says so.
    explicit FolderLock(const std::filesystem::path& dataDir);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return fd_ >= 0; }
    const std::string& note() const { return note_; }

private:
    int fd_ = -1;
    std::string note_;
};

}  // namespace plum
