// The messages the web client's process sends the game: any bytes, in any pieces, either
// make frames whose header is a JSON object and whose parts keep the reader's limits, or
// stop the reader with a reason; the same bytes in other pieces make the same frames.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/http/web_client_frames.h"

namespace {

constexpr std::size_t kHeader = 4096, kBody = 1 << 16;

struct Outcome {
    std::vector<std::string> frames;  // each header's text and body
    bool broken = false;
};

Outcome readIn(const std::uint8_t* data, std::size_t size, std::size_t piece) {
    plum::WebFrameReader reader(kHeader, kBody);
    Outcome outcome;
    for (std::size_t at = 0; at < size && !outcome.broken; at += piece) {
        const std::size_t n = size - at < piece ? size - at : piece;
        outcome.broken = !reader.feed(reinterpret_cast<const char*>(data) + at, n);
        for (auto& frame : reader.frames()) {
            if (!frame.header.is_object() || frame.body.size() > kBody) abort();
            outcome.frames.push_back(frame.header.dump() + '\n' + frame.body);
        }
        reader.frames().clear();
    }
    if (outcome.broken && reader.error().empty()) abort();
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 7;
    const Outcome whole = readIn(data + 1, size - 1, size);
    const Outcome pieces = readIn(data + 1, size - 1, piece);
    if (whole.broken != pieces.broken || whole.frames != pieces.frames) abort();
    return 0;
}
