#pragma once
// The messages between the game and its web client process (web_client_process.h): each a
// JSON object and the bytes of a body, framed as two 32-bit lengths (header, body) and then
// both. The reader refuses a frame that announces more than its limits before taking any of
// it, and a header that is not a JSON object: the other side is then broken, and its
// requests fail; nothing it sends can make the reader hold more than its limits.
#include <cstddef>
#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace plum {

struct WebFrame {
    nlohmann::json header;  // always an object
    std::string body;
};

// The bytes of one frame.
std::string encodeWebFrame(const nlohmann::json& header, std::string_view body = {});

class WebFrameReader {
public:
    WebFrameReader(std::size_t largestHeader, std::size_t largestBody)
        : largestHeader_(largestHeader), largestBody_(largestBody) {}

    // Takes bytes as they come; false, with error() saying why, once they break the form
    // (and from then on).
    bool feed(const char* data, std::size_t size);
    // The frames completed so far, oldest first.
    std::deque<WebFrame>& frames() { return frames_; }
    const std::string& error() const { return error_; }
    // Whether bytes of an unfinished frame are held.
    bool partial() const { return !pending_.empty(); }

private:
    std::size_t largestHeader_;
    std::size_t largestBody_;
    std::string pending_;
    std::deque<WebFrame> frames_;
    std::string error_;
};

// The largest header either side sends: an address and an error text, with room to spare.
inline constexpr std::size_t kLargestWebHeader = std::size_t{256} << 10;

}  // namespace plum
