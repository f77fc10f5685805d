// The program's own file helper, which belongs to the platform and not to the game.
#include "runtime/regular_file.h"

namespace planted {

bool writeHelper() { return !plum::writeRegularFile("x", "bytes"); }

}  // namespace planted
