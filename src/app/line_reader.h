#pragma once
// Request lines from a file descriptor (stdin), for the automation session. Each byte is
// looked at once, however the input is cut into reads, and a line over MAX_LINE_BYTES is
// dropped as it arrives (never kept whole) and handed over as refused.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plum {

class LineReader {
public:
    // The longest request line taken, in bytes without its newline; far above any request.
    static constexpr std::size_t MAX_LINE_BYTES = std::size_t{1} << 20;

    struct Line {
        std::string text;      // without its newline; empty when refused
        bool tooLong = false;  // the line was over MAX_LINE_BYTES and its bytes were dropped
    };

    // `wait`: take() blocks until at least one line (or the end) is there, as headless runs
    // need; otherwise it never blocks, so a window keeps drawing between requests.
    LineReader(int fd, bool wait) : fd_(fd), wait_(wait) {}

    // The complete lines that arrived since the last call; at the end of the input, the
    // last line even without its newline.
    std::vector<Line> take();
    // A blocking take() also returns, with what it has, once `fd` is readable (-1: none).
    void wakeAlso(int fd) { wake_ = fd; }
    bool ended() const { return ended_; }

    // How many bytes the search for line ends has looked at so far.
    std::uint64_t bytesScanned() const { return scanned_; }

private:
    // Reads what is there; with `block`, waits for something first. False at the end.
    bool readSome(bool block);
    // Moves the complete lines of the buffer into `lines`; true when there was one.
    bool splitLines(std::vector<Line>& lines);

    int fd_;
    bool wait_;
    int wake_ = -1;
    std::string pending_;        // the start of the line being read
    std::size_t searched_ = 0;   // bytes of pending_ known to hold no newline
    bool dropping_ = false;      // the line being read is over the limit
    bool ended_ = false;
    std::uint64_t scanned_ = 0;
};

}  // namespace plum
