/*
 * Turns raw descriptor bytes into request lines: take() drains what is readable through readSome()
 * into pending_, then cuts it at newlines. An unfinished tail waits in pending_ for the next call,
 * or becomes the last line once the input has ended.
 */
#include "app/line_reader.h"

#include <poll.h>
#include <unistd.h>

namespace plum {

bool LineReader::readSome(bool block) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, block ? -1 : 0) <= 0) return true;  // nothing there yet
    char buffer[4096];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) return false;
    pending_.append(buffer, static_cast<std::size_t>(n));
    return true;
}

std::vector<std::string> LineReader::take() {
    std::vector<std::string> lines;
    bool block = wait_;
    while (!ended_) {
        const std::size_t before = pending_.size();
        if (!readSome(block)) {
            ended_ = true;
            break;
        }
        // readSome() also returns true when poll() gave nothing, so unchanged length is the sign
        // to stop.
        if (pending_.size() == before) break;  // nothing more for now
        // Once a line is complete, take only what is already there.
        if (pending_.find('\n') != std::string::npos) block = false;
    }
    std::size_t start = 0;
    for (std::size_t nl; (nl = pending_.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(pending_.substr(start, nl - start));
    // "a\nb" yields "a" and keeps "b".
    pending_.erase(0, start);
    if (ended_ && !pending_.empty()) {
        lines.push_back(pending_);
        pending_.clear();
    }
    return lines;
}

}  // namespace plum
