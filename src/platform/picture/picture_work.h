#pragma once
// The work a picture would cost, bounded before it is decoded. A header's size bounds the
// memory (picture_header.h), not the time: a progressive JPEG may repeat its scans without
// end, and each scan is a pass over the whole picture; a PNG may carry far more compressed
// image data than its rows, which the decoder inflates to the end. Both are counted here
// over the bytes, at a cost bounded by the picture's own size.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/picture/picture_header.h"

namespace plum {

// A JPEG may take at most this many passes of a scan over a picture of kPixelBudget pixels,
// proportionally more over a smaller one (about 130 for a 1080 x 1920 banner; a progressive
// encoder writes about ten).
constexpr std::uint64_t kScanPixelBudget = 16 * kPixelBudget;

// The scans of a JPEG (its start-of-scan markers), counted up to `most` + 1.
std::uint64_t jpegScanCount(const std::vector<std::uint8_t>& bytes, std::uint64_t most);

// Why a JPEG declaring `size` costs too much to decode; none when it does not.
std::optional<std::string> jpegWorkReason(const std::vector<std::uint8_t>& bytes,
                                          PictureSize size);

// The bytes of a PNG's rows once inflated, filter bytes included, as its header declares
// them; none for a header the decoder would refuse anyway.
std::optional<std::uint64_t> pngRowBytes(const std::vector<std::uint8_t>& bytes);

// Why a PNG costs too much to decode (its image data inflates to more than its rows); none
// when it does not. Inflates at most its rows' bytes and one buffer more.
std::optional<std::string> pngWorkReason(const std::vector<std::uint8_t>& bytes);

}  // namespace plum
