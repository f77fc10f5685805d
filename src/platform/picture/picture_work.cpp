/*
 * Measures how much work a compressed picture holds, before the codec lets the decoder run. On the
 * JPEG side the declared size becomes an allowance of scans, and the walk over the segments stops
 * as soon as it is exceeded. On the PNG side the header gives the exact size of the rows, and the
 * image data is inflated against that figure and thrown away. A returned string refuses the
 * picture, while an empty result lets decoding go on, also for many malformed files, whose errors
 * are left to the decoder. Nothing is kept between calls.
 */
#include "platform/picture/picture_work.h"

#if PLUM_PNG_DATA_CHECK
#include <zlib.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>

namespace plum {

// The start-of-image marker is taken as already checked; input too short to hold a marker after it
// gives 0.
std::uint64_t jpegScanCount(const std::vector<std::uint8_t>& b, std::uint64_t most) {
    std::uint64_t scans = 0;
    std::size_t at = 2;  // after the start-of-image marker
    bool inScan = false;
    while (at + 1 < b.size() && scans <= most) {
        if (b[at] != 0xFF) {
            if (!inScan) break;  // the segments no longer follow each other
            ++at;
            continue;
        }
        const std::uint8_t marker = b[at + 1];
        // In a scan's coded data 0xFF is followed by a stuffed zero or a restart marker.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (inScan && (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7))) {
            at += 2;
            continue;
        }
        // Another marker ends the coded data, so tables between two scans are skipped by their
        // length again.
        inScan = false;
        if (marker == 0xD9) break;  // the end of the image
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;
            continue;
        }
        if (at + 4 > b.size()) break;
        const std::size_t length = std::size_t{b[at + 2]} << 8 | b[at + 3];
        // The length counts its own two bytes.
        if (length < 2) break;
        if (marker == 0xDA) {
            ++scans;
            // Coded data has no length, so after the scan's header it is searched byte by byte for
            // the next marker.
            inScan = true;
        }
        at += 2 + length;
    }
    return scans;
}

std::optional<std::string> jpegWorkReason(const std::vector<std::uint8_t>& bytes,
                                          PictureSize size) {
    // At least 1, since it divides the budget below.
    const std::uint64_t pixels = std::max<std::uint64_t>(std::uint64_t{size.width} * size.height, 1);
    // A 4096 x 4096 picture may have 16 scans, a 1080 x 1920 one 268435456 / 2073600 = 129.
    const std::uint64_t most = std::max<std::uint64_t>(kScanPixelBudget / pixels, 1);
    const std::uint64_t scans = jpegScanCount(bytes, most);
    if (scans <= most) return std::nullopt;
    return "JPEG of " + std::to_string(size.width) + " x " + std::to_string(size.height) +
           " has more than " + std::to_string(most) + " scans";
}

std::optional<std::uint64_t> pngRowBytes(const std::vector<std::uint8_t>& b) {
    const auto size = pngDeclaredSize(b);
    // The interlace byte, at offset 28, is the last one read here.
    if (!size || b.size() < 29) return std::nullopt;
    const unsigned depth = b[24], colour = b[25], interlace = b[28];
    unsigned channels = 0;
    switch (colour) {
        case 0: channels = 1; break;  // grey
        case 2: channels = 3; break;  // RGB
        case 3: channels = 1; break;  // palette
        case 4: channels = 2; break;  // grey and alpha
        case 6: channels = 4; break;  // RGBA
        default: return std::nullopt;
    }
    if (depth == 0 || depth > 16 || interlace > 1) return std::nullopt;
    const std::uint64_t bits = std::uint64_t{channels} * depth;
    auto rows = [bits](std::uint64_t width, std::uint64_t height) -> std::uint64_t {
        // A small interlaced picture leaves some passes empty, and these have no filter bytes
        // either.
        if (width == 0 || height == 0) return 0;
        // One filter byte per row, then the pixels rounded up to whole bytes: 10 pixels of 1 bit
        // take 1 + 2 = 3.
        return height * (1 + (width * bits + 7) / 8);
    };
    const std::uint64_t w = size->width, h = size->height;
    if (interlace == 0) return rows(w, h);
    // Adam7: seven reduced pictures, each with rows of its own.
    static constexpr int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::uint64_t total = 0;
    // Each entry is first column, first row, column step and row step; the divisions round up. An
    // 8 x 8 grey picture of 8 bits gives 2 + 2 + 3 + 6 + 10 + 20 + 36 = 79 bytes, against 72
    // without interlacing.
    for (const auto& p : kPass)
        total += rows((w + p[2] - 1 - p[0]) / p[2], (h + p[3] - 1 - p[1]) / p[3]);
    return total;
}

#if !PLUM_PNG_DATA_CHECK
std::optional<std::string> pngWorkReason(const std::vector<std::uint8_t>&) {
    return std::nullopt;  // the page's build has no zlib of its own to count with
}
#else
std::optional<std::string> pngWorkReason(const std::vector<std::uint8_t>& b) {
    const auto expected = pngRowBytes(b);
    if (!expected) return std::nullopt;  // the decoder refuses it by itself
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return std::string("PNG image data cannot be checked");
    std::array<std::uint8_t, 65536> scratch;
    std::uint64_t inflated = 0;
    bool ended = false, broken = false;
    std::size_t at = 8;  // after the signature
    while (!ended && !broken && at + 12 <= b.size() && inflated <= *expected) {
        const std::uint32_t length = std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
                                     std::uint32_t{b[at + 2]} << 8 | b[at + 3];
        // Subtracting cannot wrap, as the loop condition guarantees 12 bytes for length, type and
        // checksum.
        if (length > b.size() - at - 12) break;  // a cut file: the decoder says so
        const bool data = std::memcmp(b.data() + at + 4, "IDAT", 4) == 0;
        if (data) {
            // The same stream runs on across chunks, because consecutive IDAT chunks carry one
            // compressed stream.
            stream.next_in = const_cast<Bytef*>(b.data() + at + 8);
            stream.avail_in = length;
            while (stream.avail_in > 0 && inflated <= *expected) {
                // The buffer is overwritten each round, since only the count matters.
                stream.next_out = scratch.data();
                stream.avail_out = scratch.size();
                const int rc = inflate(&stream, Z_NO_FLUSH);
                inflated += scratch.size() - stream.avail_out;
                if (rc == Z_STREAM_END) {
                    ended = true;
                    break;
                }
                if (rc != Z_OK) {
                    broken = true;  // the decoder reports the broken data itself
                    break;
                }
            }
        } else if (std::memcmp(b.data() + at + 4, "IEND", 4) == 0) {
            break;
        }
        at += 12 + length;
    }
    inflateEnd(&stream);
    // Only the count decides, however the loop ended; exactly the expected size passes.
    if (inflated <= *expected) return std::nullopt;
    return "PNG has more image data than its " + std::to_string(*expected) + " bytes of rows";
}
#endif

}  // namespace plum
