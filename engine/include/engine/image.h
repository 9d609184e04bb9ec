// An RGBA picture in memory, premultiplied alpha, 8 bits a channel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;    // width*height*4, RGBA, premultiplied
    // Every pixel is white ink (r = g = b = a): the picture is its coverage alone, which its file
    // and a GPU hold as one byte a pixel (the glyph atlas, tinted when drawn).
    bool coverage = false;

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}
    uint8_t* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// PNG in and out. Decoding premultiplies; encoding un-premultiplies.
bool decodePng(const uint8_t* data, size_t size, Image& out, std::string& error);
// A coverage picture: an 8-bit grey PNG whose values are the coverage of white ink, decoded to
// premultiplied white (v, v, v, v) with `coverage` set. Any other PNG is refused.
bool decodeCoveragePng(const uint8_t* data, size_t size, Image& out, std::string& error);
// A picture with `coverage` set is written as such a grey PNG (refused if a pixel is not white ink).
bool writePng(const std::string& path, const Image& image, std::string& error);
// The picture's pixels with straight alpha, as PNG stores them; fully transparent pixels become
// transparent black.
std::vector<uint8_t> straightAlpha(const Image& image);

}  // namespace eng
