#pragma once
// The debug log: fixed plain lines, kept in memory (tests and the automation "log" op read
// them back) and echoed to stderr. Never write secrets here.
#include <string>
#include <string_view>
#include <vector>

namespace plum {

class Log {
public:
    explicit Log(bool echoToStderr = true) : echo_(echoToStderr) {}

    void write(std::string_view line);

    // Lines written since the last call.
    std::vector<std::string> takeNew();

    // Every line written so far, for tests.
    const std::vector<std::string>& all() const { return lines_; }
    bool contains(std::string_view line) const;

    void setEcho(bool echo) { echo_ = echo; }

private:
    std::vector<std::string> lines_;
    std::size_t taken_ = 0;
    bool echo_;
};

}  // namespace plum
