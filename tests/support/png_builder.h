// Small PNG files made from scratch for tests and fuzz seeds: chunks with their CRCs, image data
// as an uncompressed zlib stream, so that every byte of a fixture is known.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pngfix {

inline uint32_t crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xffffffffu;
}

inline void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (24 - 8 * i)));
}

// One chunk; `length` overrides the length field when given (the CRC covers the real bytes).
inline void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data,
                  int64_t length = -1) {
    put32(out, length >= 0 ? static_cast<uint32_t>(length) : static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32(body.data(), body.size()));
}

// A zlib stream of stored (uncompressed) deflate blocks.
inline std::vector<uint8_t> zlibStored(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t at = 0;
    do {
        size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
        at += n;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, b << 16 | a);
    return z;
}

inline std::vector<uint8_t> header(uint32_t w, uint32_t h, uint8_t depth, uint8_t colorType, uint8_t interlace = 0) {
    std::vector<uint8_t> d;
    put32(d, w);
    put32(d, h);
    d.push_back(depth);
    d.push_back(colorType);
    d.push_back(0);
    d.push_back(0);
    d.push_back(interlace);
    return d;
}

inline std::vector<uint8_t> signature() { return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}; }

// A whole PNG: IHDR, any chunks before the data, the data (split into `parts` IDAT chunks, the
// first of them empty when `emptyFirst`), IEND.
struct Extra {
    std::string type;
    std::vector<uint8_t> data;
};
inline std::vector<uint8_t> file(const std::vector<uint8_t>& ihdr, const std::vector<uint8_t>& raw,
                                 const std::vector<Extra>& before = {}, int parts = 1, bool emptyFirst = false) {
    std::vector<uint8_t> out = signature();
    chunk(out, "IHDR", ihdr);
    for (const auto& e : before) chunk(out, e.type.c_str(), e.data);
    std::vector<uint8_t> z = zlibStored(raw);
    if (emptyFirst) chunk(out, "IDAT", {});
    size_t step = (z.size() + parts - 1) / parts;
    for (size_t at = 0; at < z.size(); at += step)
        chunk(out, "IDAT", std::vector<uint8_t>(z.begin() + static_cast<long>(at),
                                                z.begin() + static_cast<long>(std::min(z.size(), at + step))));
    chunk(out, "IEND", {});
    return out;
}

// The raw rows of an 8-bit RGBA picture with filter 0 on every row.
inline std::vector<uint8_t> rawRgba(const std::vector<uint8_t>& rgba, uint32_t w, uint32_t h) {
    std::vector<uint8_t> raw;
    for (uint32_t y = 0; y < h; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgba.begin() + static_cast<long>(y * w * 4), rgba.begin() + static_cast<long>((y + 1) * w * 4));
    }
    return raw;
}

// Adam7 rows of an 8-bit RGBA picture, filter 0.
inline std::vector<uint8_t> rawRgbaInterlaced(const std::vector<uint8_t>& rgba, uint32_t w, uint32_t h) {
    static const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::vector<uint8_t> raw;
    for (const auto& p : passes) {
        for (uint32_t y = p[1]; y < h; y += p[3]) {
            if (static_cast<uint32_t>(p[0]) >= w) break;
            raw.push_back(0);
            for (uint32_t x = p[0]; x < w; x += p[2])
                raw.insert(raw.end(), rgba.begin() + static_cast<long>((y * w + x) * 4),
                           rgba.begin() + static_cast<long>((y * w + x) * 4 + 4));
        }
    }
    return raw;
}

}  // namespace pngfix
