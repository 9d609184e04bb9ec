// Laying a set of pictures out in as small a rectangle as we can find. The baker decides which
// pictures share an atlas; this decides only where each lies in it.
#pragma once

#include <vector>

namespace bake {

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    int right() const { return x + w; }
    int bottom() const { return y + h; }
};

struct Arrangement {
    int width = 0, height = 0;      // the rectangle the boxes fill, cropped to them
    std::vector<Box> boxes;         // one per size asked for, same order
    long long area() const { return static_cast<long long>(width) * height; }
};

// Places boxes of the given sizes (each side at least 1) without overlap inside a rectangle of at
// most `maxSide` a side, trying several widths, orders and free-space choices, and keeps the
// arrangement of least width x height. Returns false when it finds none smaller than `beat` (an
// area; pass 0 for no bound). Same sizes, same result, on every machine.
bool arrangeTightly(const std::vector<Box>& sizes, int maxSide, long long beat, Arrangement& out);

}  // namespace bake
