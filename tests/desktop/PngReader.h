// A small PNG reader for the desktop tests: 8-bit RGBA or RGB, not interlaced, every row filter.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace phdesk::test {

// Turns the bytes of a PNG into rows of 8-bit RGBA that tests can probe pixel by pixel. ReadPng
// loads a file and hands its bytes to DecodePng, which walks the chunks, inflates the joined image
// data and undoes each row's filter. Failures come back as text in error rather than as
// exceptions, and width and height may already be set by then, so check error before calling at().
struct PngImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // row by row from the top-left
    std::string error;          // set when the file could not be read

    struct Pixel {
        int r, g, b;
    };
    // Needs 0 <= x < width and 0 <= y < height, as nothing is checked here. Alpha is left out. In
    // a picture 640 wide, (2, 1) starts at byte (640 + 2) * 4 = 2568.
    Pixel at(int x, int y) const {
        size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

inline PngImage DecodePng(const std::vector<uint8_t>& bytes) {
    PngImage img;
    auto u32 = [&](size_t at) {
        return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
               (uint32_t{bytes[at + 2]} << 8) | uint32_t{bytes[at + 3]};
    };
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || !std::equal(signature, signature + 8, bytes.begin())) {
        img.error = "not a PNG";
        return img;
    }
    std::vector<uint8_t> packed;
    int channels = 0;
    // The smallest chunk takes 12 bytes: length, type and CRC, four each, with no data.
    for (size_t at = 8; at + 12 <= bytes.size();) {
        uint32_t length = u32(at);
        std::string type(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + 8));
        size_t data = at + 8;
        if (data + length + 4 > bytes.size()) break;
        // The CRC covers the type and the data but not the length, hence the start at + 4 and the
        // size length + 4.
        uLong crc = crc32(0, bytes.data() + at + 4, length + 4);
        if (crc != u32(data + length)) {
            img.error = "bad CRC in " + type;
            return img;
        }
        if (type == "IHDR") {
            img.width = static_cast<int>(u32(data));
            img.height = static_cast<int>(u32(data + 4));
            if (bytes[data + 8] != 8 || (bytes[data + 9] != 6 && bytes[data + 9] != 2) ||
                bytes[data + 12] != 0) {
                img.error = "unsupported PNG format";
                return img;
            }
            channels = bytes[data + 9] == 6 ? 4 : 3;
        } else if (type == "IDAT") {
            // The IDAT chunks are pieces of one zlib stream, so they are joined before inflating.
            packed.insert(packed.end(), bytes.begin() + static_cast<std::ptrdiff_t>(data),
                          bytes.begin() + static_cast<std::ptrdiff_t>(data + length));
        }
        at = data + length + 4;
    }
    const size_t stride = static_cast<size_t>(img.width) * static_cast<size_t>(channels);
    // Each row is stored with a filter byte in front: 640 RGBA pixels take 2560 + 1 bytes.
    std::vector<uint8_t> raw((stride + 1) * static_cast<size_t>(img.height));
    uLongf rawSize = raw.size();
    // channels is still 0 when no IHDR was met. Data that inflates to fewer bytes than the header
    // calls for is caught by the size comparison.
    if (channels == 0 || uncompress(raw.data(), &rawSize, packed.data(), packed.size()) != Z_OK ||
        rawSize != raw.size()) {
        img.error = "bad image data";
        return img;
    }
    // The first row has no row above it, so its filters see zeros.
    std::vector<uint8_t> prev(stride, 0), row(stride);
    img.rgba.reserve(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4);
    for (int y = 0; y < img.height; ++y) {
        const uint8_t* line = raw.data() + static_cast<size_t>(y) * (stride + 1);
        const uint8_t filter = line[0];
        for (size_t i = 0; i < stride; ++i) {
            int a = i >= static_cast<size_t>(channels) ? row[i - static_cast<size_t>(channels)] : 0;
            int b = prev[i];
            int c =
                i >= static_cast<size_t>(channels) ? prev[i - static_cast<size_t>(channels)] : 0;
            // Filter 4 picks the neighbour nearest to a + b - c, ties going to a, then b. With a =
            // 10, b = 20, c = 12, p is 18, the distances are 8, 2 and 6, and b is taken.
            int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            int predictor = filter == 1   ? a
                            : filter == 2 ? b
                            : filter == 3 ? (a + b) / 2
                            : filter == 4 ? (pa <= pb && pa <= pc ? a
                                             : pb <= pc           ? b
                                                                  : c)
                                          : 0;
            // The sum wraps at 256, as PNG filters require: 200 + 100 gives 44.
            row[i] = static_cast<uint8_t>(line[1 + i] + predictor);
        }
        for (size_t x = 0; x < static_cast<size_t>(img.width); ++x) {
            const uint8_t* px = row.data() + x * static_cast<size_t>(channels);
            img.rgba.insert(img.rgba.end(),
                            {px[0], px[1], px[2], channels == 4 ? px[3] : uint8_t{255}});
        }
        prev = row;
    }
    return img;
}

inline PngImage ReadPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        PngImage img;
        img.error = "cannot read " + path;
        return img;
    }
    return DecodePng(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
}

}  // namespace phdesk::test
