// The art library as the runtime holds it: clip classes with their timelines, drawings (atlas
// sprites with hit masks), fonts and atlas pictures. The art baker writes it; `loadLibrary` reads
// it back. Tests may also build one in code.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/image.h"

namespace eng {

// A rectangle of an atlas picture, and where it sits in its drawing's own coordinates.
struct Sprite {
    int atlas = -1;                 // index into Library::atlases; -1: nothing to draw
    int px = 0, py = 0, pw = 0, ph = 0;   // pixels in the atlas
    double x = 0, y = 0;            // top-left of the sprite in local units
    double scale = 0.5;             // local units per atlas pixel (atlases are baked at 2x)
};

// One bit per cell over a drawing's bounds: where the drawing's geometry is, transparent fills
// included.
struct HitMask {
    double x = 0, y = 0;            // top-left in local units
    double cell = 1;                // local units per cell
    int w = 0, h = 0;
    // w*h cells, row-major, eight to a byte as in the library file (cell i is bit i % 8 of byte
    // i / 8): the masks are most of the art's description, a byte a cell would be eight times that.
    std::vector<uint8_t> packed;
    // w x h cells, all clear (or all set).
    void reset(int width, int height, bool on = false) {
        w = width;
        h = height;
        packed.assign((static_cast<size_t>(std::max(w, 0)) * std::max(h, 0) + 7) / 8, on ? 0xff : 0);
    }
    void set(size_t i) {
        if (i / 8 < packed.size()) packed[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    }
    bool at(size_t i) const { return i / 8 < packed.size() && ((packed[i / 8] >> (i % 8)) & 1) != 0; }
    bool test(Point p) const {
        if (w <= 0 || h <= 0) return false;
        int cx = static_cast<int>(std::floor((p.x - x) / cell));
        int cy = static_cast<int>(std::floor((p.y - y) / cell));
        if (cx < 0 || cy < 0 || cx >= w || cy >= h) return false;
        return at(static_cast<size_t>(cy) * w + cx);
    }
};

struct Drawing {
    std::string name;
    Rect bounds;                    // local units
    Sprite sprite;
    HitMask mask;
};

struct Glyph {
    Sprite sprite;                  // sprite.x/y relative to the pen position on the baseline
    double advance = 0;             // at the font's base size
};

struct Font {
    std::string name;
    double size = 32;               // units at which glyphs were baked
    double ascent = 24, descent = 8, lineHeight = 40;
    std::map<uint32_t, Glyph> glyphs;
};

enum class TextAlign { Left, Center, Right };

struct TextSpec {
    std::string font;               // font name in the library
    double size = 20;
    uint32_t color = 0xff000000;    // ARGB
    TextAlign align = TextAlign::Left;
    double width = 100, height = 24;
    std::string text;
};

struct Keyframe {
    int frame = 1;
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
    bool tween = false;             // tween from this keyframe to the next one
};

enum class PlacementKind { Clip, Drawing, Text };

// One child on one span of frames of a clip class.
struct Placement {
    int id = 0;                     // unique within its class
    int depth = 0;                  // display order: lower is further back
    PlacementKind kind = PlacementKind::Clip;
    std::string name;               // instance name; empty: generated
    std::string symbol;             // clip class or drawing name
    int from = 1, to = 1;           // frames, inclusive
    std::vector<Keyframe> keys;     // sorted by frame; the first is at `from`
    TextSpec text;                  // for text fields

    bool spans(int frame) const { return frame >= from && frame <= to; }
    // The transform the timeline gives on `frame`, and whether it changes there (a keyframe or a
    // frame inside a tween).
    Keyframe transformAt(int frame, bool* changes = nullptr) const;
};

struct ClipClass {
    std::string name;
    int totalFrames = 1;
    std::vector<std::pair<int, std::string>> labels;   // sorted by frame
    std::vector<Placement> placements;                 // sorted by depth, then by from

    std::optional<int> frameOfLabel(const std::string& label) const;
    // The last label at or before `frame` (empty if none).
    std::string labelShownAt(int frame) const;
    // The label carried by `frame` itself, if any.
    std::optional<std::string> labelOn(int frame) const;
};

struct Library {
    std::map<std::string, ClipClass> classes;
    std::map<std::string, Drawing> drawings;
    std::map<std::string, Font> fonts;
    std::vector<Image> atlases;     // premultiplied RGBA

    const ClipClass* findClass(const std::string& name) const;
    const Drawing* findDrawing(const std::string& name) const;
    const Font* findFont(const std::string& name) const;
    const Font* defaultFont() const;
};

// Reads a baked library (library.qlib and its atlas pictures) from `dir`. On failure returns
// nothing and puts a message naming the file and the fault in `error`.
std::unique_ptr<Library> loadLibrary(const std::string& dir, std::string& error);

}  // namespace eng
