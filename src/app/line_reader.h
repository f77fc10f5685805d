#pragma once
// Request lines from a file descriptor (stdin), for the automation session.
#include <string>
#include <vector>

namespace plum {

class LineReader {
public:
    // `wait`: take() blocks until at least one line (or the end) is there, as headless runs
    // need; otherwise it never blocks, so a window keeps drawing between requests.
    LineReader(int fd, bool wait) : fd_(fd), wait_(wait) {}

    // The complete lines that arrived since the last call; at the end of the input, the
    // last line even without its newline.
    std::vector<std::string> take();
    bool ended() const { return ended_; }

private:
    // Reads what is there; with `block`, waits for something first. False at the end.
    bool readSome(bool block);

    int fd_;
    bool wait_;
    std::string pending_;
    bool ended_ = false;
};

}  // namespace plum
