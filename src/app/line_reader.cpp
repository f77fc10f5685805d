#include "app/line_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cstring>

namespace plum {

bool LineReader::readSome(bool block) {
    pollfd p[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
    if (poll(p, wake_ >= 0 ? 2 : 1, block ? -1 : 0) <= 0 || p[0].revents == 0)
        return true;  // nothing there yet
    char buffer[65536];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) return false;
    pending_.append(buffer, static_cast<std::size_t>(n));
    return true;
}

bool LineReader::splitLines(std::vector<Line>& lines) {
    bool found = false;
    std::size_t start = 0;
    for (;;) {
        const char* from = pending_.data() + searched_;
        const std::size_t left = pending_.size() - searched_;
        const void* nl = left ? std::memchr(from, '\n', left) : nullptr;
        if (!nl) {
            scanned_ += left;
            break;
        }
        const auto end = static_cast<std::size_t>(static_cast<const char*>(nl) - pending_.data());
        scanned_ += end - searched_ + 1;
        if (dropping_ || end - start > MAX_LINE_BYTES) {
            lines.push_back({{}, true});
            dropping_ = false;
        } else {
            lines.push_back({pending_.substr(start, end - start), false});
        }
        found = true;
        start = searched_ = end + 1;
    }
    // What is left is the start of one line, searched already: it moves only when lines
    // were taken before it, so each byte moves at most once.
    if (start > 0) pending_.erase(0, start);
    searched_ = pending_.size();
    if (dropping_ || pending_.size() > MAX_LINE_BYTES) {
        dropping_ = true;
        pending_.clear();
        searched_ = 0;
    }
    return found;
}

std::vector<LineReader::Line> LineReader::take() {
    std::vector<Line> lines;
    bool block = wait_;
    while (!ended_) {
        const std::size_t before = pending_.size();
        if (!readSome(block)) {
            ended_ = true;
            break;
        }
        if (pending_.size() == before) break;  // nothing more for now
        // Once a line is complete, take only what is already there.
        if (splitLines(lines)) block = false;
    }
    if (ended_ && (dropping_ || !pending_.empty())) {
        lines.push_back({dropping_ ? std::string() : pending_, dropping_});
        pending_.clear();
        searched_ = 0;
        dropping_ = false;
    }
    return lines;
}

}  // namespace plum
