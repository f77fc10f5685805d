#include "platform/system/desktop_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace plum {

bool openWithDesktop(const std::string& url) {
    if (url.empty() || url.front() == '-') return false;
    std::string program = "xdg-open";
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    // The opener hands the address on and exits; it is reaped off the main thread so a slow
    // opener never holds up a frame.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace plum
