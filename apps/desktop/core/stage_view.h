// Where the 800 x 480 stage lands in the window, and back: pure arithmetic, no SDL.
#pragma once

#include <vector>

#include "engine/geometry.h"
#include "engine/platform.h"

namespace desktop {

struct StageMapping {
    // Drawable pixel = stage unit * scale + offset, per axis.
    double scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;

    eng::Point toPixels(eng::Point stage) const { return {stage.x * scaleX + offsetX, stage.y * scaleY + offsetY}; }
    eng::Point toStage(eng::Point pixel) const { return {(pixel.x - offsetX) / scaleX, (pixel.y - offsetY) / scaleY}; }
    // The stage's rectangle in drawable pixels (may reach outside the drawable when cropping).
    eng::Rect pixelRect() const;
};

// The stage in a drawable of `width` x `height` pixels. `pixelRatio` is drawable pixels per
// window point (2 on a high-density screen); only the unscaled mode needs it. Exact fit keeps the
// stage's proportions as show-all does: a stretched picture turns round buttons into ovals.
StageMapping mapStage(eng::ScaleMode mode, int width, int height, double pixelRatio = 1);

// A band of the drawable beside the stage. It shows the stage's nearest edge strip stretched over
// it, so the scene's colours run on to the window's edge instead of black bars.
struct Margin {
    eng::Rect pixels;        // the band, in drawable pixels
    eng::Rect strip;         // the edge strip it continues, in stage units
    StageMapping mapping;    // stage unit -> drawable pixel, stretching the strip over the band
};
inline constexpr double kMarginStrip = 2;   // stage units
inline constexpr double kMarginShade = 0.72;   // the bands are a little darker than the stage
std::vector<Margin> margins(const StageMapping& stage, int width, int height);

struct Size {
    int width = 0, height = 0;
};

// The window's first size in points: the largest 5:3 rectangle that fits comfortably on a
// screen area of `usableWidth` x `usableHeight` (it leaves room for panels and the title bar).
Size initialWindowSize(int usableWidth, int usableHeight);

}  // namespace desktop
