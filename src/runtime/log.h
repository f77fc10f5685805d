#pragma once
// The debug log: fixed plain lines, kept in memory (tests and the automation "log" op read
// them back) and echoed to stderr. Never write secrets here. The memory holds a window of
// the latest kKeptLines lines, so a game left running for days does not grow; stderr gets
// every line.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace plum {

class Log {
public:
    // Lines kept in memory: hours of a normal session, far more than a test looks at.
    static constexpr std::size_t kKeptLines = 4096;

    explicit Log(bool echoToStderr = true) : echo_(echoToStderr) {}

    void write(std::string_view line);

    // Lines written since the last call, of those still kept.
    std::vector<std::string> takeNew();

    // The kept lines, oldest first, for tests.
    const std::deque<std::string>& all() const { return lines_; }
    bool contains(std::string_view line) const;

    void setEcho(bool echo) { echo_ = echo; }

private:
    std::deque<std::string> lines_;
    std::size_t taken_ = 0;  // kept lines already handed over by takeNew()
    bool echo_;
};

}  // namespace plum
