/*
 * Works out which atlases some art draws from, as a set with one flag per atlas, and loads a
 * single atlas picture from disk. A live object is walked through its children, while a clip class
 * is walked through its placements, so that art on frames not yet reached counts as well. Answers
 * per class and per font are cached by name and not refreshed here, so they hold only while the
 * library's art stays the same.
 */
#include "engine/atlas_use.h"

#include <set>

#include "engine/display.h"
#include "engine/library_io.h"
#include "engine/render.h"
#include "engine/sound_file.h"

namespace eng {

void AtlasUse::addSprite(const Sprite& sprite, AtlasSet& into) const {
    // A negative index means no picture; that and an index past the end of the set are passed
    // over.
    if (sprite.atlas >= 0 && static_cast<size_t>(sprite.atlas) < into.size()) into[static_cast<size_t>(sprite.atlas)] = true;
}

void AtlasUse::addFont(const std::string& fontName, AtlasSet& into) const {
    // Every text field asks at every frame: walk a font's glyphs only the first time.
    auto known = fonts_.find(fontName);
    if (known == fonts_.end()) {
        // A name the library lacks gets the default font's atlases, the fallback TextField::render
        // also takes. The two must agree, or text would draw from an atlas that was not flagged.
        AtlasSet set(atlasCount(), false);
        const Font* font = library_->findFont(fontName);
        if (!font) font = library_->defaultFont();
        if (font)
            for (const auto& [cp, glyph] : font->glyphs) addSprite(glyph.sprite, set);
        known = fonts_.emplace(fontName, std::move(set)).first;
    }
    for (size_t i = 0; i < into.size() && i < known->second.size(); ++i)
        if (known->second[i]) into[i] = true;
}

const AtlasSet& AtlasUse::ofClass(const std::string& className) {
    auto known = classes_.find(className);
    if (known != classes_.end()) return known->second;
    // Every class below it once, whatever places what (classes may place each other).
    AtlasSet set(atlasCount(), false);
    // The class itself counts as seen from the start, so a class that places itself is not queued
    // again. If A places B twice and B places A, B is walked once and the walk ends.
    std::set<std::string> seen{className};
    std::vector<const ClipClass*> todo;
    if (const ClipClass* cls = library_->findClass(className)) todo.push_back(cls);
    while (!todo.empty()) {
        const ClipClass* cls = todo.back();
        todo.pop_back();
        // The frames a placement spans are not looked at: the set covers the whole timeline, so a
        // clip can move to another frame without asking for new atlases.
        for (const Placement& p : cls->placements) {
            switch (p.kind) {
                case PlacementKind::Drawing:
                    if (const Drawing* d = library_->findDrawing(p.symbol)) addSprite(d->sprite, set);
                    break;
                case PlacementKind::Text: addFont(p.text.font, set); break;
                case PlacementKind::Clip:
                    if (seen.insert(p.symbol).second)
                        if (const ClipClass* child = library_->findClass(p.symbol)) todo.push_back(child);
                    break;
            }
        }
    }
    return classes_.emplace(className, std::move(set)).first->second;
}

void AtlasUse::addClass(const std::string& className, AtlasSet& into) {
    const AtlasSet& set = ofClass(className);
    for (size_t i = 0; i < into.size() && i < set.size(); ++i)
        if (set[i]) into[i] = true;
}

// Visibility is not checked, so a hidden object's art is flagged before it is shown.
void AtlasUse::addObject(const DisplayObject& object, AtlasSet& into) {
    if (object.isClip()) {
        if (const ClipClass* cls = static_cast<const Clip&>(object).clipClass()) addClass(cls->name, into);
    } else if (const auto* shape = dynamic_cast<const Shape*>(&object)) {
        if (shape->drawing()) addSprite(shape->drawing()->sprite, into);
    } else if (const auto* text = dynamic_cast<const TextField*>(&object)) {
        addFont(text->spec.font, into);
    } else if (const auto* picture = dynamic_cast<const Picture*>(&object)) {
        // A picture's commands carry their atlas indices directly, with no sprite or class to ask.
        for (const DrawCommand& c : picture->commands())
            if (c.atlas >= 0 && static_cast<size_t>(c.atlas) < into.size()) into[static_cast<size_t>(c.atlas)] = true;
    }
    // Code may put things into any container, a clip's timeline children included.
    if (object.isContainer())
        for (const auto& child : static_cast<const DisplayContainer&>(object).children()) addObject(*child, into);
}

size_t AtlasUse::bytesOf(const AtlasSet& set) const {
    size_t bytes = 0;
    for (size_t i = 0; i < set.size() && i < library_->atlases.size(); ++i)
        if (set[i]) bytes += heldBytes(library_->atlases[i]);
    return bytes;
}

bool loadAtlas(const std::string& dir, const Library& library, int index, Image& out, std::string& error) {
    return loadAtlas(dir, library.atlases, index, out, error);
}

bool loadAtlas(const std::string& dir, const std::vector<Image>& atlases, int index, Image& out, std::string& error) {
    if (index < 0 || static_cast<size_t>(index) >= atlases.size()) {
        error = "no atlas " + std::to_string(index) + " in the art library";
        return false;
    }
    const std::string path = dir + "/" + atlasFileName(index);
    std::vector<uint8_t> bytes;
    if (!readFileBytes(path, bytes, error)) return false;
    // The library's entry serves as the description to check against: its coverage flag goes to
    // the decoder, its size is compared below.
    const Image& known = atlases[static_cast<size_t>(index)];
    if (!decodeAtlas(bytes.data(), bytes.size(), known.coverage, out, error)) {
        error = path + ": " + error;
        return false;
    }
    if (out.width != known.width || out.height != known.height) {
        error = path + ": " + std::to_string(out.width) + "x" + std::to_string(out.height) + ", the library says " +
                std::to_string(known.width) + "x" + std::to_string(known.height);
        // The picture did decode, so it is emptied here lest a caller keep one of the wrong size.
        out = Image();
        return false;
    }
    return true;
}

size_t heldBytes(const Image& atlas) {
    // One byte per pixel for coverage, four otherwise: 1024 x 1024 takes 1,048,576 or 4,194,304
    // bytes. The cast comes first so that the product is computed in size_t.
    return static_cast<size_t>(atlas.width) * atlas.height * (atlas.coverage ? 1 : 4);
}

std::vector<int> atlasIndices(const AtlasSet& set) {
    std::vector<int> out;
    for (size_t i = 0; i < set.size(); ++i)
        if (set[i]) out.push_back(static_cast<int>(i));
    return out;
}

}  // namespace eng
