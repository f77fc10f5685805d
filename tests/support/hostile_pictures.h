#pragma once
// Pictures that cost far more to decode than their size says, made with libjpeg and zlib:
// a progressive JPEG that repeats its last scan, and a PNG whose image data goes on far
// past its rows.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
// After <cstddef> and <cstdio>: the header uses size_t and FILE without including them.
#include <jpeglib.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace plum::test {

// A progressive JPEG of a w x h picture of one colour, with its last scan (a few bytes, as
// the colour leaves nothing to refine) repeated until it has `scans` scans (at least the
// encoder's own ten).
inline std::vector<std::uint8_t> progressiveJpeg(int w, int h, int scans) {
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3);
    for (int x = 0; x < w; ++x) {
        row[x * 3] = 0x8E;  // plum
        row[x * 3 + 1] = 0x45;
        row[x * 3 + 2] = 0x85;
    }
    for (int y = 0; y < h; ++y) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<std::uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&c);
    std::free(out);
    // The last scan runs from its marker to the end-of-image marker.
    std::size_t last = 0;
    int found = 0;
    for (std::size_t at = 2; at + 1 < bytes.size(); ++at)
        if (bytes[at] == 0xFF && bytes[at + 1] == 0xDA) {
            last = at;
            ++found;
        }
    if (found == 0 || found > scans) throw std::runtime_error("no room for the scans asked");
    const std::vector<std::uint8_t> scan(bytes.begin() + static_cast<long>(last), bytes.end() - 2);
    std::vector<std::uint8_t> more(bytes.begin(), bytes.end() - 2);
    more.reserve(more.size() + scan.size() * static_cast<std::size_t>(scans - found) + 2);
    for (int i = found; i < scans; ++i) more.insert(more.end(), scan.begin(), scan.end());
    more.push_back(0xFF);
    more.push_back(0xD9);
    return more;
}

namespace hostile_detail {

inline void chunk(std::vector<std::uint8_t>& png, const char* type, const std::uint8_t* data,
                  std::size_t length) {
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(length >> shift));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data, data + length);
    const uLong crc = crc32(0, png.data() + start, static_cast<uInt>(length + 4));
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(crc >> shift));
}

}  // namespace hostile_detail

// An RGBA PNG of w x h transparent pixels whose compressed image data inflates to its rows
// and `extraMiB` MiB of zeros more (about 1 KiB of file per MiB).
inline std::vector<std::uint8_t> pngWithExtraData(int w, int h, int extraMiB) {
    using hostile_detail::chunk;
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::uint8_t header[13] = {};
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(w) >> (24 - 8 * i));
        header[4 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(h) >> (24 - 8 * i));
    }
    header[8] = 8;  // bits per channel
    header[9] = 6;  // RGBA
    chunk(png, "IHDR", header, sizeof header);

    z_stream z{};
    deflateInit(&z, 9);
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> buffer(1 << 20);
    const auto feed = [&](const std::vector<std::uint8_t>& in, int flush) {
        z.next_in = const_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(in.size());
        do {
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            deflate(&z, flush);
            data.insert(data.end(), buffer.data(), buffer.data() + (buffer.size() - z.avail_out));
        } while (z.avail_out == 0);
    };
    // The rows (filter byte 0 and zero pixels), then whole MiB of zeros: after a full flush
    // each MiB compresses to the same bytes, which are repeated instead of compressed again.
    const std::vector<std::uint8_t> rows(static_cast<std::size_t>(h) * (1 + 4 * static_cast<std::size_t>(w)), 0);
    feed(rows, Z_FULL_FLUSH);
    const std::vector<std::uint8_t> mib(1 << 20, 0);
    uLong adler = adler32(adler32(0, nullptr, 0), rows.data(), static_cast<uInt>(rows.size()));
    const uLong mibAdler = adler32(adler32(0, nullptr, 0), mib.data(), static_cast<uInt>(mib.size()));
    std::vector<std::uint8_t> repeated;
    for (int i = 0; i < extraMiB; ++i) {
        if (i < 2) {
            const std::size_t before = data.size();
            feed(mib, Z_FULL_FLUSH);
            repeated.assign(data.begin() + static_cast<long>(before), data.end());
        } else {
            data.insert(data.end(), repeated.begin(), repeated.end());
        }
        adler = adler32_combine(adler, mibAdler, static_cast<z_off_t>(mib.size()));
    }
    // The last empty block, then the checksum of all that was compressed.
    const std::uint8_t end[] = {0x03, 0x00};
    data.insert(data.end(), end, end + 2);
    deflateEnd(&z);
    for (int shift = 24; shift >= 0; shift -= 8) data.push_back(static_cast<std::uint8_t>(adler >> shift));
    for (std::size_t at = 0; at < data.size(); at += 1 << 20)
        chunk(png, "IDAT", data.data() + at, std::min<std::size_t>(1 << 20, data.size() - at));
    chunk(png, "IEND", nullptr, 0);
    return png;
}

}  // namespace plum::test
