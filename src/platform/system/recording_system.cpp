/*
 * Picks the locale text from the environment in POSIX order, where LC_ALL overrides the others.
 */
#include "platform/system/recording_system.h"

#include <cstdlib>

namespace plum {

std::string localeFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return "";
}

}  // namespace plum
