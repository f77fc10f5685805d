#pragma once
// Opens an address with the desktop's opener (xdg-open), the address as its single argument
// and no shell in between, so nothing in the address can become a command.
#include <string>

namespace plum {

// False when the opener could not be started, or when the address starts with "-", which
// the opener would read as an option of its own.
bool openWithDesktop(const std::string& url);

}  // namespace plum
