/*
 * Packs a JSON header and a body into one run of bytes, and cuts such frames back out of a stream
 * that arrives in pieces. The reader gathers bytes in one buffer and queues each frame once it is
 * whole. Its first error is final: later input is refused, while frames queued earlier stay
 * available.
 */
#include "platform/http/web_client_frames.h"

#include <cstdint>
#include <cstring>

namespace plum {

namespace {

constexpr std::size_t kLengths = 2 * sizeof(std::uint32_t);

// Written in the machine's own byte order, which lengthAt reads back; the length must fit 32 bits.
void putLength(std::string& into, std::size_t length) {
    const auto value = static_cast<std::uint32_t>(length);
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    into.append(bytes, sizeof value);
}

std::size_t lengthAt(const std::string& from, std::size_t offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, from.data() + offset, sizeof value);
    return value;
}

}  // namespace

std::string encodeWebFrame(const nlohmann::json& header, std::string_view body) {
    const std::string text = header.dump();
    std::string frame;
    frame.reserve(kLengths + text.size() + body.size());
    putLength(frame, text.size());
    putLength(frame, body.size());
    frame += text;
    frame.append(body.data(), body.size());
    return frame;
}

bool WebFrameReader::feed(const char* data, std::size_t size) {
    if (!error_.empty()) return false;
    pending_.append(data, size);
    while (pending_.size() >= kLengths) {
        const std::size_t header = lengthAt(pending_, 0);
        const std::size_t body = lengthAt(pending_, sizeof(std::uint32_t));
        if (header > largestHeader_ || body > largestBody_) {
            error_ = "a message of " + std::to_string(header) + "+" + std::to_string(body) +
                     " bytes passes the limit of " + std::to_string(largestHeader_) + "+" +
                     std::to_string(largestBody_);
            pending_.clear();
            return false;
        }
        // The loop's condition keeps this subtraction from wrapping. Header `{}` with body `abc`
        // needs 8 + 2 + 3 = 13 bytes; with 12 held, 4 < 5 waits for more.
        if (pending_.size() - kLengths < header + body) break;
        WebFrame frame;
        frame.header = nlohmann::json::parse(pending_.begin() + kLengths,
                                             pending_.begin() + kLengths + header, nullptr,
                                             /*allow_exceptions=*/false);
        // Text that fails to parse gives a discarded value, which is no object either, so it ends
        // here too.
        if (!frame.header.is_object()) {
            error_ = "a message whose header is not a JSON object";
            pending_.clear();
            return false;
        }
        if (pending_.size() == kLengths + header + body) {
            // The usual case, and a large picture's: the bytes are taken, not copied.
            frame.body = std::move(pending_);
            frame.body.erase(0, kLengths + header);
            // A moved-from string has no promised content, so it is emptied explicitly.
            pending_.clear();
        } else {
            frame.body.assign(pending_, kLengths + header, body);
            pending_.erase(0, kLengths + header + body);
        }
        frames_.push_back(std::move(frame));
    }
    return true;
}

}  // namespace plum
