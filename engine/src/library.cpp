/*
 * Answers questions about a timeline, namely where a placement stands on a frame and which label
 * applies, and finds library items by name. Keyframes and labels must be in ascending frame order,
 * because the searches stop at the first later one. Lookups return pointers into the library's own
 * containers, or null for an unknown name.
 */
#include "engine/library.h"

#include <algorithm>

namespace eng {

// changes is optional; it is set to true on a keyframe's own frame and between tweened keyframes,
// and to false while a pose is merely held.
Keyframe Placement::transformAt(int frame, bool* changes) const {
    if (changes) *changes = false;
    if (keys.empty()) {
        Keyframe k;
        k.frame = from;
        return k;
    }
    // The last keyframe at or before the frame (the first one stands for frames before it).
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].frame <= frame) ++i;
    const Keyframe& k0 = keys[i];
    if (k0.frame == frame) {
        if (changes) *changes = true;
        return k0;
    }
    if (k0.tween && i + 1 < keys.size() && frame > k0.frame) {
        const Keyframe& k1 = keys[i + 1];
        // The search above stopped with k1 after frame, so the divisor is positive. With keys at
        // 10 and 20, frame 15 gives t = 0.5, and x going from 0 to 100 becomes 50.
        double t = static_cast<double>(frame - k0.frame) / (k1.frame - k0.frame);
        auto mix = [t](double a, double b) { return a + (b - a) * t; };
        Keyframe k;
        k.frame = frame;
        k.x = mix(k0.x, k1.x);
        k.y = mix(k0.y, k1.y);
        k.scaleX = mix(k0.scaleX, k1.scaleX);
        k.scaleY = mix(k0.scaleY, k1.scaleY);
        // Blended as a plain number without wrapping: halfway from 350 to 10 is 180.
        k.rotation = mix(k0.rotation, k1.rotation);
        k.alpha = mix(k0.alpha, k1.alpha);
        k.tween = true;
        if (changes) *changes = true;
        return k;
    }
    return k0;
}

std::optional<int> ClipClass::frameOfLabel(const std::string& label) const {
    for (const auto& [f, l] : labels)
        if (l == label) return f;
    return std::nullopt;
}

// A label lasts until the next one: with labels on 1 and 10, frame 5 shows the one from 1. Before
// the first label the result is empty.
std::string ClipClass::labelShownAt(int frame) const {
    std::string shown;
    for (const auto& [f, l] : labels) {
        if (f > frame) break;
        shown = l;
    }
    return shown;
}

std::optional<std::string> ClipClass::labelOn(int frame) const {
    for (const auto& [f, l] : labels)
        if (f == frame) return l;
    return std::nullopt;
}

const ClipClass* Library::findClass(const std::string& name) const {
    auto it = classes.find(name);
    return it == classes.end() ? nullptr : &it->second;
}

const Drawing* Library::findDrawing(const std::string& name) const {
    auto it = drawings.find(name);
    return it == drawings.end() ? nullptr : &it->second;
}

const Font* Library::findFont(const std::string& name) const {
    auto it = fonts.find(name);
    return it == fonts.end() ? nullptr : &it->second;
}

// The default is whichever font comes first in the container's own order.
const Font* Library::defaultFont() const { return fonts.empty() ? nullptr : &fonts.begin()->second; }

}  // namespace eng
