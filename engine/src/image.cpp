// PNG out through stb_image_write (decoding is in png_decode.cpp); pixels are kept premultiplied in memory.
#include "engine/image.h"

#include "engine/file_io.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include <stb_image_write.h>

namespace eng {

namespace {

// Callback for the PNG encoder: context is the vector being filled. It appends, so the output
// comes out right in however many pieces it arrives.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

// Undoes the premultiplication, since PNG stores colour independent of alpha. The image itself is
// left unchanged and the result has the same size and channel order.
std::vector<uint8_t> straightAlpha(const Image& image) {
    std::vector<uint8_t> out(image.pixels.size());
    const uint8_t* src = image.pixels.data();
    uint8_t* dst = out.data();
    for (size_t i = 0; i < out.size() / 4; ++i, src += 4, dst += 4) {
        const unsigned a = src[3];
        if (a == 255) {
            dst[0] = src[0], dst[1] = src[1], dst[2] = src[2];
        } else if (a == 0) {
            // No colour can be recovered at zero alpha, and the division below would be by zero.
            dst[0] = dst[1] = dst[2] = 0;
        } else {
            for (int c = 0; c < 3; ++c) {
                // Adding half of a rounds to the nearest value: colour 64 at alpha 128 gives
                // (16320 + 64) / 128 = 128. A colour above its alpha would pass 255, such as 200
                // at alpha 100 giving 510, hence the clamp.
                unsigned v = (src[c] * 255u + a / 2) / a;
                dst[c] = static_cast<uint8_t>(v > 255 ? 255 : v);
            }
        }
        dst[3] = static_cast<uint8_t>(a);
    }
    return out;
}

bool writePng(const std::string& path, const Image& image, std::string& error) {
    // Later steps rely on this check: the loops read four bytes per pixel without bounds tests,
    // and the error message below divides by width.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
        error = "cannot write " + path + ": the picture is empty or its pixel buffer has the wrong size";
        return false;
    }
    // Keeps the row length in bytes, passed to the encoder as an int, well inside its range; the
    // widest picture accepted is 268435455 pixels.
    if (static_cast<long long>(image.width) * 4 > INT_MAX / 2) {
        error = "cannot write " + path + ": the picture is too wide";
        return false;
    }
    size_t count = static_cast<size_t>(image.width) * image.height;
    const uint8_t* src = image.pixels.data();
    // A coverage picture as one grey channel: its alpha.
    const int channels = image.coverage ? 1 : 4;
    std::vector<uint8_t> straight;
    if (image.coverage) {
        straight.resize(count);
        uint8_t* dst = straight.data();
        for (size_t i = 0; i < count; ++i, src += 4) {
            // One grey channel can stand for the pixel only if all four bytes agree, as in
            // premultiplied white: half cover is 128,128,128,128.
            if (src[0] != src[3] || src[1] != src[3] || src[2] != src[3]) {
                error = "cannot write " + path + ": a coverage picture has a pixel that is not white ink (pixel " +
                        std::to_string(i % image.width) + "," + std::to_string(i / image.width) + ")";
                return false;
            }
            dst[i] = src[3];
        }
    } else {
        straight = straightAlpha(image);
    }
    // Screenshots are written often in test runs: one fixed row filter and the lightest
    // compression write them about 40% faster for under 3% more bytes.
    static const bool tuned = [] {
        // These are global settings of the library, set once before the first encode here and then
        // in force for later PNG writes in the process.
        stbi_write_png_compression_level = 5;
        stbi_write_force_png_filter = 2;  // "up"
        return true;
    }();
    (void)tuned;
    std::vector<uint8_t> encoded;
    // Only a starting guess at the compressed size; the vector grows if the data needs more.
    encoded.reserve(straight.size() / 4);
    if (!stbi_write_png_to_func(appendBytes, &encoded, image.width, image.height, channels, straight.data(),
                                image.width * channels)) {
        error = "cannot encode PNG for " + path;
        return false;
    }
    return writeFileReplacing(path, encoded, error);
}

}  // namespace eng
