#pragma once
// What a picture's header declares, read before anything is decoded: a decoder allocates
// for the declared size before it reads a pixel, so a few bytes could ask for gigabytes.
// The limits say which pictures are decoded at all; one decoded larger than the largest
// side kept is scaled down to it (see SdlPictureCodec). Header-only, so that the game can
// refuse a picture before handing it to a codec.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace plum {

struct PictureSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// A picture may declare up to this many pixels a side...
constexpr std::uint32_t kLargestDeclaredSide = 8192;
// ...and up to this many pixels in all (64 MiB of RGBA once decoded).
constexpr std::uint64_t kPixelBudget = std::uint64_t{4096} * 4096;
// A decoded picture is kept at most this many pixels a side, scaled down to fit.
constexpr std::uint32_t kLargestKeptSide = 4096;

namespace picture_header_detail {

inline std::uint32_t bigEndian(const std::vector<std::uint8_t>& b, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | b[at + i];
    return value;
}

}  // namespace picture_header_detail

// The size a PNG's header declares: its first chunk must be the header, as the decoder needs.
inline std::optional<PictureSize> pngDeclaredSize(const std::vector<std::uint8_t>& b) {
    using picture_header_detail::bigEndian;
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() < 24 || std::memcmp(b.data(), signature, 8) != 0 ||
        std::memcmp(b.data() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    return PictureSize{bigEndian(b, 16, 4), bigEndian(b, 20, 4)};
}

// The size a JPEG's first frame header declares, found by walking the segments as the decoder
// does; a file whose segments do not follow each other, or that starts a scan before any
// frame, has none.
inline std::optional<PictureSize> jpegDeclaredSize(const std::vector<std::uint8_t>& b) {
    using picture_header_detail::bigEndian;
    if (b.size() < 2 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
    std::size_t at = 2;  // after the start-of-image marker
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF) return std::nullopt;
        const std::uint8_t marker = b[at + 1];
        if (marker == 0xFF) {  // a fill byte before a marker
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // markers with no length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
        const std::size_t length = bigEndian(b, at + 2, 2);
        if (length < 2) return std::nullopt;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 8 || at + 9 > b.size()) return std::nullopt;
            return PictureSize{bigEndian(b, at + 7, 2), bigEndian(b, at + 5, 2)};
        }
        at += 2 + length;
    }
    return std::nullopt;
}

// The size a PNG or JPEG declares; none for other bytes or a header without one.
inline std::optional<PictureSize> declaredPictureSize(const std::vector<std::uint8_t>& bytes) {
    if (auto png = pngDeclaredSize(bytes)) return png;
    return jpegDeclaredSize(bytes);
}

// Why a declared size is not decoded (too large a side or too many pixels); none when it is.
inline std::optional<std::string> oversizedReason(PictureSize size) {
    const std::string what =
        "picture of " + std::to_string(size.width) + " x " + std::to_string(size.height);
    if (size.width > kLargestDeclaredSide || size.height > kLargestDeclaredSide)
        return what + " is larger than " + std::to_string(kLargestDeclaredSide) + " on a side";
    if (std::uint64_t{size.width} * size.height > kPixelBudget)
        return what + " has more than " + std::to_string(kPixelBudget) + " pixels";
    return std::nullopt;
}

}  // namespace plum
