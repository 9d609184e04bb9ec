#include "stage_view.h"

#include <algorithm>
#include <cmath>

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
        m.scaleX = fx;
        m.scaleY = fy;
        return m;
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
