// The art baker's pieces: reading the timeline descriptions (*.clip), rasterising drawings and
// fonts, and packing sprites into atlases.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/library.h"

namespace bake {

// Where a statement was written, for messages: "levels/l1.clip:12: class Foo: ...".
struct Origin {
    std::string file;   // as shown in messages
    int line = 0;
    std::string cls;    // empty outside a class
    std::string where() const;
};

struct SourceFont {
    Origin at;
    std::string name, path;
    double size = 48;
};

struct SourceClass {
    Origin at;
    eng::ClipClass cls;
    std::vector<Origin> placeAt;    // one per placement, same order
};

// A drawing to bake and the first place that asked for it.
struct DrawingRef {
    Origin at;
    std::string name;       // "characters/quoby#head_happy"
    std::string svgPath;    // file on disk
    std::string id;         // element id, empty for the whole file
};

struct Project {
    std::map<std::string, SourceClass> classes;
    std::vector<SourceFont> fonts;
    std::map<std::string, DrawingRef> drawings;
    std::vector<std::string> inputs;    // every file read, for the dependency list
    std::vector<std::string> errors;
};

// Reads every *.clip below `root` (sorted by path) and checks the whole: symbols, spans, labels,
// keyframes, recursion. Faults go to project.errors.
void readSources(const std::string& root, Project& project);

// The font baked when the sources declare none, at the largest size the game's text fields use:
// larger glyphs only cost memory (its atlas is held on every level) and shrink less cleanly.
extern const char* const kDefaultFontName;
extern const char* const kDefaultFontPath;
constexpr double kDefaultFontSize = 40;

struct Raster {
    std::string error;              // empty when fine
    eng::Image pixels;              // premultiplied; empty when the drawing has no ink
    double x = 0, y = 0;            // top-left of the pixels in local units
    eng::Rect bounds;
    eng::HitMask mask;
};

// Rasterises the drawings at 2 px per unit with `threads` workers; results in drawing-name order.
std::vector<Raster> rasteriseDrawings(const std::vector<const DrawingRef*>& drawings, int threads);

struct GlyphRaster {
    uint32_t codepoint = 0;
    eng::Image pixels;              // white, coverage in alpha (premultiplied)
    double x = 0, y = 0;            // top-left relative to the pen on the baseline, units
    double advance = 0;
};

struct FontRaster {
    std::string error;
    eng::Font font;                 // metrics; glyph sprites filled in by packing
    std::vector<GlyphRaster> glyphs;
};

FontRaster rasteriseFont(const SourceFont& source);

// Packs pictures into atlases no larger than kAtlasSide square; places[i] gets the atlas index and
// pixel rectangle of pictures[i]. Pictures of one group (groups[i]) are packed together, groups in
// ascending order, so a screen's art lies in few atlases. `users` (by group) names the screens that
// draw a group's pictures: a group then shares an atlas only with groups drawn by all of its
// screens, so a screen's atlases hold little it does not draw. Fails when one picture alone is too
// large.
constexpr int kAtlasSide = 2048;
struct Place {
    int atlas = -1, x = 0, y = 0;
};
bool packAtlases(const std::vector<const eng::Image*>& pictures, const std::vector<int>& groups,
                 std::vector<Place>& places, std::vector<eng::Image>& atlases, std::string& error,
                 const std::map<int, std::set<int>>& users = {});
// The group of a drawing by its name: the SVG file it comes from ("shell/welcome").
std::string areaOf(const std::string& drawingName);

}  // namespace bake
