#include "stage_view.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "engine/runtime.h"

namespace desktop {

namespace {
constexpr double kW = eng::Runtime::kStageWidth, kH = eng::Runtime::kStageHeight;
}

eng::Rect StageMapping::pixelRect() const { return {offsetX, offsetY, kW * scaleX, kH * scaleY}; }

StageMapping mapStage(eng::ScaleMode mode, int width, int height, double pixelRatio) {
    StageMapping m;
    double w = std::max(width, 1), h = std::max(height, 1);
    double fx = w / kW, fy = h / kH;
    double s = 1;
    switch (mode) {
    case eng::ScaleMode::ExactFit:
    case eng::ScaleMode::ShowAll: s = std::min(fx, fy); break;
    case eng::ScaleMode::NoBorder: s = std::max(fx, fy); break;
    case eng::ScaleMode::NoScale: s = pixelRatio > 0 ? pixelRatio : 1; break;
    }
    m.scaleX = m.scaleY = s;
    // Whole pixels, so the stage's edges stay crisp.
    m.offsetX = std::round((w - kW * s) / 2);
    m.offsetY = std::round((h - kH * s) / 2);
    return m;
}

std::vector<Margin> margins(const StageMapping& stage, int width, int height) {
    std::vector<Margin> out;
    const eng::Rect r = stage.pixelRect();
    const double w = width, h = height, e = kMarginStrip;
    // A band from `near` (touching the stage) to `far`, mirroring the strip that runs from the
    // stage's edge `s0` inwards (`inward` +1 or -1): the pixel next to the stage shows the edge.
    auto mirror = [e](double near, double far, double s0, double inward) {
        double scale = (far - near) / (inward * e);
        return std::pair{scale, near - s0 * scale};
    };
    auto add = [&](eng::Rect pixels, eng::Rect strip, bool horizontal, std::pair<double, double> f) {
        if (pixels.w < 1 || pixels.h < 1) return;
        Margin m{pixels, strip, stage};
        if (horizontal) std::tie(m.mapping.scaleX, m.mapping.offsetX) = f;
        else std::tie(m.mapping.scaleY, m.mapping.offsetY) = f;
        out.push_back(m);
    };
    add({0, 0, r.x, h}, {0, 0, e, kH}, true, mirror(r.x, 0, 0, 1));
    add({r.x + r.w, 0, w - r.x - r.w, h}, {kW - e, 0, e, kH}, true, mirror(r.x + r.w, w, kW, -1));
    add({0, 0, w, r.y}, {0, 0, kW, e}, false, mirror(r.y, 0, 0, 1));
    add({0, r.y + r.h, w, h - r.y - r.h}, {0, kH - e, kW, e}, false, mirror(r.y + r.h, h, kH, -1));
    return out;
}

Size initialWindowSize(int usableWidth, int usableHeight) {
    if (usableWidth <= 0 || usableHeight <= 0) return {static_cast<int>(kW), static_cast<int>(kH)};
    // 90% of the free area, in steps of 5 x 3 so the proportion is exact.
    int steps = static_cast<int>(std::min(usableWidth * 0.9 / 5, usableHeight * 0.9 / 3));
    // Never smaller than half the stage, unless the screen itself is.
    int minSteps = std::min(80, std::min(usableWidth / 5, usableHeight / 3));
    steps = std::max(std::max(steps, minSteps), 1);
    return {steps * 5, steps * 3};
}

}  // namespace desktop
