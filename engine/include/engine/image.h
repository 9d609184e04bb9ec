// An RGBA picture in memory, premultiplied alpha, 8 bits a channel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;    // width*height*4, RGBA, premultiplied

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}
    uint8_t* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// PNG in and out. Decoding premultiplies; encoding un-premultiplies.
bool decodePng(const uint8_t* data, size_t size, Image& out, std::string& error);
bool writePng(const std::string& path, const Image& image, std::string& error);

}  // namespace eng
