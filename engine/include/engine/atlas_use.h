// Which atlases a screen draws from. A clip class draws from the atlases of every drawing and font
// its timeline places, on any frame, its children's classes included; what is on the stage draws
// from the union over the objects there. Renderers keep only those atlases on the device, so a
// phone holds one screen's art at a time, not the whole game's.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/library.h"

namespace eng {

class DisplayObject;

// One flag per atlas of the library.
using AtlasSet = std::vector<bool>;

class AtlasUse {
public:
    explicit AtlasUse(const Library& library) : library_(&library) {}

    // The atlases of a clip class on all its frames (cached; an unknown class uses none).
    const AtlasSet& ofClass(const std::string& className);
    // Adds the atlases that `object` and everything below it may draw from.
    void addObject(const DisplayObject& object, AtlasSet& into);
    void addClass(const std::string& className, AtlasSet& into);

    size_t atlasCount() const { return library_->atlases.size(); }
    // What the flagged atlases take on a GPU (see heldBytes).
    size_t bytesOf(const AtlasSet& set) const;

private:
    void addFont(const std::string& fontName, AtlasSet& into) const;
    void addSprite(const Sprite& sprite, AtlasSet& into) const;

    const Library* library_;
    std::map<std::string, AtlasSet> classes_;
    mutable std::map<std::string, AtlasSet> fonts_;   // a font's glyph atlases, looked up once
};

// Reads atlas `index` from the baked library in `dir`, checking that its size is the one the
// library records. For renderers that bring atlases in one at a time.
bool loadAtlas(const std::string& dir, const Library& library, int index, Image& out, std::string& error);
// The same with the library's atlases (their sizes) alone.
bool loadAtlas(const std::string& dir, const std::vector<Image>& atlases, int index, Image& out, std::string& error);

// What an atlas takes on a GPU: 4 bytes a pixel, a coverage atlas 1 (ASTC 4x4 also takes 1, see
// the web renderer).
size_t heldBytes(const Image& atlas);

// The flagged indices, ascending.
std::vector<int> atlasIndices(const AtlasSet& set);

}  // namespace eng
