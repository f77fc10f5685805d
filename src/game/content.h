#pragma once
// The controller's content values, shipped with the assets (content.json): its sound
// clips and the rewarded-video game identifier and test-mode flag. The program reads the
// file (app/content_file.h); the game only parses its text.
#include <stdexcept>
#include <string>
#include <string_view>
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

// Parses the content file's text; throws ContentError naming `file` and the key at fault.
GameContent parseContent(std::string_view text, const std::string& file);

}  // namespace plum
