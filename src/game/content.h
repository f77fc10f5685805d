#pragma once
// The controller's content values, shipped with the assets (content.json): its sound
// clips and the rewarded-video game identifier and test-mode flag.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/audio.h"

namespace plum {

class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct GameContent {
    SoundClip buttonSound, stopSound, winSound, loseSound, creditSound;
    std::vector<SoundClip> reelSound;  // at least one loop
    std::string androidGameId;
    bool enableTestMode = false;
};

// Reads the content file; throws ContentError naming the file and the key at fault.
GameContent loadContent(const std::filesystem::path& file);

}  // namespace plum
