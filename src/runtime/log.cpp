/*
 * Keeps the latest lines in a queue with a count of those already handed over, so that takeNew
 * returns each kept line once.
 */
#include "runtime/log.h"

#include <algorithm>
#include <cstdio>

namespace plum {

void Log::write(std::string_view line) {
    if (lines_.size() == kKeptLines) {
        lines_.pop_front();
        // Dropping the oldest line shifts the rest down by one, so the count follows.
        if (taken_ > 0) --taken_;
    }
    lines_.emplace_back(line);
    if (echo_) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
}

std::vector<std::string> Log::takeNew() {
    std::vector<std::string> fresh(lines_.begin() + static_cast<std::ptrdiff_t>(taken_),
                                   lines_.end());
    taken_ = lines_.size();
    return fresh;
}

bool Log::contains(std::string_view line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace plum
