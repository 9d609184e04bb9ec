// Puts the checksums of a mutated file right, so a fuzzer's changes reach what lies behind them.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/library_io.h"

namespace fuzzfix {

inline uint32_t be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Walks the chunks after the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the data
// and a 4-byte CRC, so it takes 12 bytes more than its length says. The walk ends at the first
// length that runs past the buffer, and the chunks before it stay corrected.
inline void fixPngCrcs(std::vector<uint8_t>& b) {
    size_t pos = 8;
    while (b.size() >= 12 && pos <= b.size() - 12) {
        uint32_t len = be32(&b[pos]);
        if (len > b.size() - pos - 12) return;
        uint32_t c = 0xffffffffu;
        // The CRC covers the type and the data but not the length: for 13 data bytes, the 17 bytes
        // from pos + 4.
        for (size_t i = pos + 4; i < pos + 8 + len; ++i) {
            c ^= b[i];
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        }
        c ^= 0xffffffffu;
        for (int i = 0; i < 4; ++i) b[pos + 8 + len + i] = static_cast<uint8_t>(c >> (24 - 8 * i));
        pos += 12 + len;
    }
}

// Bytes that start no page are stepped over one at a time, so the walk finds the next page after a
// damaged stretch. A page that runs past the end stops it.
inline void fixOggCrcs(std::vector<uint8_t>& b) {
    size_t pos = 0;
    while (b.size() >= 27 && pos <= b.size() - 27) {
        if (std::memcmp(&b[pos], "OggS", 4) != 0) {
            ++pos;
            continue;
        }
        size_t segments = b[pos + 26];
        if (pos + 27 + segments > b.size()) return;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += b[pos + 27 + i];
        size_t len = 27 + segments + body;
        if (pos + len > b.size()) return;
        // The checksum is taken with its own field set to zero, so this must come before the loop.
        for (int i = 0; i < 4; ++i) b[pos + 22 + i] = 0;
        uint32_t c = 0;
        for (size_t i = pos; i < pos + len; ++i) {
            c ^= static_cast<uint32_t>(b[i]) << 24;
            for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04c11db7u : c << 1;
        }
        for (int i = 0; i < 4; ++i) b[pos + 22 + i] = static_cast<uint8_t>(c >> (8 * i));
        pos += len;
    }
}

// A payload in the library's container: magic, version, length, payload, FNV-1a.
inline std::vector<uint8_t> wrapLibrary(const std::vector<uint8_t>& payload) {
    // The result is 24 bytes longer than the payload: 16 in front and the 8-byte hash behind.
    std::vector<uint8_t> out = {'Q', 'L', 'I', 'B'};
    auto put = [&](uint64_t v, int n) {
        for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(eng::kLibraryVersion, 4);
    put(payload.size(), 8);
    out.insert(out.end(), payload.begin(), payload.end());
    uint64_t h = 1469598103934665603ull;
    for (uint8_t c : payload) h = (h ^ c) * 1099511628211ull;
    put(h, 8);
    return out;
}

}  // namespace fuzzfix
