/*
 * Turns a picture into PNG bytes and writes them to a path, going through an optional cache keyed
 * by content. The pixels are first reduced to one alpha byte or four straight-alpha bytes each,
 * and both the cache key and the encoder work from that buffer. On a cache hit the stored bytes
 * are copied to the path; otherwise the rows are filtered, compressed, wrapped in chunks, stored
 * in the cache and written out.
 */
#include "tight_png.h"

#include "atlas_cache.h"

#include <libdeflate.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace bake {
namespace {

// Bumped whenever the bytes written for the same picture change.
constexpr const char* kEncoderVersion = "tight1";

// Appends the most significant byte first, the order PNG requires: 258 becomes 0, 0, 1, 2.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void chunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
    put32(out, static_cast<uint32_t>(size));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    // The checksum covers the type and the data but not the length, so start is taken after the
    // length is written, and the 4 added here is the type.
    uLong crc = crc32(0, out.data() + start, static_cast<uInt>(size + 4));
    put32(out, static_cast<uint32_t>(crc));
}

// Predicts a byte from left (a), above (b) and upper left (c), taking whichever is nearest to a +
// b - c. With 10, 20, 10 the estimate is 20, so b wins. Ties must go to a, then b, as PNG decoders
// do, or the rows would decode wrongly.
inline int paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// A coverage picture's one channel: its alpha (r = g = b = a throughout, checked by the baker).
std::vector<uint8_t> coverageOf(const eng::Image& image) {
    std::vector<uint8_t> out(static_cast<size_t>(image.width) * image.height);
    for (size_t i = 0; i < out.size(); ++i) out[i] = image.pixels[i * 4 + 3];
    return out;
}

// Each row with the filter whose output has the smallest sum of magnitudes (the usual choice).
std::vector<uint8_t> filterRows(const std::vector<uint8_t>& px, int width, int height, int bpp) {
    const size_t stride = static_cast<size_t>(width) * bpp;
    // Each row has one extra byte in front for its filter number.
    std::vector<uint8_t> out((stride + 1) * static_cast<size_t>(height));
    std::vector<uint8_t> zero(stride, 0), cand(stride);
    for (int y = 0; y < height; ++y) {
        const uint8_t* cur = px.data() + static_cast<size_t>(y) * stride;
        // PNG treats the row above the first as zeros, so the top row needs no special case.
        const uint8_t* up = y ? cur - stride : zero.data();
        uint8_t* row = out.data() + static_cast<size_t>(y) * (stride + 1);
        long best = -1;
        for (int f = 0; f < 5; ++f) {
            long score = 0;
            for (size_t i = 0; i < stride; ++i) {
                // Neighbours come from the unfiltered pixels, since a decoder has already restored
                // those when it undoes the filter.
                const int a = i >= static_cast<size_t>(bpp) ? cur[i - bpp] : 0, b = up[i],
                          c = i >= static_cast<size_t>(bpp) ? up[i - bpp] : 0;
                int v = cur[i];
                switch (f) {
                    case 1: v -= a; break;
                    case 2: v -= b; break;
                    case 3: v -= (a + b) >> 1; break;
                    case 4: v -= paeth(a, b, c); break;
                    default: break;
                }
                cand[i] = static_cast<uint8_t>(v);
                // Read as signed, so a small step down is as cheap as a step up: 3 - 5 is stored
                // as 254 and scores 2.
                score += std::abs(static_cast<int>(static_cast<int8_t>(cand[i])));
            }
            // The strict comparison keeps the lowest filter number on a tie; the starting -1 makes
            // filter 0 the first candidate.
            if (best < 0 || score < best) {
                best = score;
                row[0] = static_cast<uint8_t>(f);
                std::memcpy(row + 1, cand.data(), stride);
            }
        }
    }
    return out;
}

std::vector<uint8_t> encode(const eng::Image& image, const std::vector<uint8_t>& straight) {
    std::vector<uint8_t> filtered = filterRows(straight, image.width, image.height, image.coverage ? 1 : 4);
    libdeflate_compressor* c = libdeflate_alloc_compressor(12);
    // Sized for the worst case, then cut to the length actually produced.
    std::vector<uint8_t> z(libdeflate_zlib_compress_bound(c, filtered.size()));
    z.resize(libdeflate_zlib_compress(c, filtered.data(), filtered.size(), z.data(), z.size()));
    libdeflate_free_compressor(c);
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, static_cast<uint32_t>(image.width));
    put32(ihdr, static_cast<uint32_t>(image.height));
    // 8 bits, RGBA (grey for coverage), deflate, adaptive filters, no interlace
    ihdr.insert(ihdr.end(), {8, static_cast<uint8_t>(image.coverage ? 0 : 6), 0, 0, 0});
    chunk(png, "IHDR", ihdr.data(), ihdr.size());
    chunk(png, "IDAT", z.data(), z.size());
    chunk(png, "IEND", nullptr, 0);
    return png;
}

}  // namespace

bool writeTightPng(const std::string& path, const eng::Image& image, const std::string& cacheDir, std::string& error) {
    // The later steps index pixels by width and height alone, so the buffer must match them
    // exactly.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
        error = "the picture is empty or its pixel buffer has the wrong size";
        return false;
    }
    const std::vector<uint8_t> straight = image.coverage ? coverageOf(image) : eng::straightAlpha(image);
    std::string cached;
    std::vector<uint8_t> png;
    if (!cacheDir.empty()) {
        // The size is part of the key because the same bytes can form different pictures, such as
        // 2x8 and 4x4. The version prefix makes files from an older encoder miss.
        cached = cacheDir + "/" +
                 contentKey(std::string(kEncoderVersion) + (image.coverage ? "-grey:" : ":") + std::to_string(image.width) +
                                "x" + std::to_string(image.height), straight) + ".png";
        // A cached file is trusted only from its PNG signature to its end chunk; anything else is
        // made again.
        static const uint8_t kEnd[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
        if (readAll(cached, png) && png.size() > 8 + sizeof kEnd && png[0] == 0x89 && png[1] == 'P' &&
            std::memcmp(png.data() + png.size() - sizeof kEnd, kEnd, sizeof kEnd) == 0) {
            // A hit returns here, so a failed write to the path is reported without trying to
            // encode.
            if (writeAll(path, png)) return true;
            error = "cannot write " + path;
            return false;
        }
    }
    png = encode(image, straight);
    if (!cached.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(cacheDir, ec);
        if (!ec) writeAll(cached, png);   // a cache that cannot be written only costs time
    }
    if (!writeAll(path, png)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace bake
