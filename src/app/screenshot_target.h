#pragma once
// Where a screenshot may be written. Automation names the file, so a mistaken or hostile
// request could otherwise write a picture over the saved state, the settings or the assets,
// and the next start would refuse them.
#include <optional>
#include <string>

#include "app/options.h"

namespace plum {

// Why no screenshot goes to `file`; none when it may be written. Refused: a name with a NUL
// in it (the file system would see only the part before it), any path in the game's own
// folders (data, cache, settings, assets) or the settings file, through links as well, and
// an existing file that is not a PNG.
std::optional<std::string> screenshotRefusal(const std::string& file, const Options& options);

}  // namespace plum
