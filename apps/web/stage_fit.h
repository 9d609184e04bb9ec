// Where the 800 x 480 stage lands on the canvas, and the way back from a canvas point to the stage.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/platform.h"
#include "engine/runtime.h"

namespace web {

struct StageFit {
    double x = 0, y = 0;        // top-left of the stage on the canvas (CSS pixels)
    double sx = 1, sy = 1;      // CSS pixels per stage unit

    static StageFit compute(eng::ScaleMode mode, double width, double height) {
        const double w = eng::Runtime::kStageWidth, h = eng::Runtime::kStageHeight;
        StageFit f;
        if (width <= 0 || height <= 0) return f;
        switch (mode) {
        // Exact fit keeps the proportions too: a stretched stage turns round buttons into ovals.
        case eng::ScaleMode::ExactFit:
        case eng::ScaleMode::ShowAll:
            f.sx = f.sy = std::min(width / w, height / h);
            break;
        case eng::ScaleMode::NoScale:
            f.sx = f.sy = 1;
            break;
        case eng::ScaleMode::NoBorder:
            f.sx = f.sy = std::max(width / w, height / h);
            break;
        }
        f.x = (width - w * f.sx) / 2;
        f.y = (height - h * f.sy) / 2;
        return f;
    }

    double stageX(double cssX) const { return (cssX - x) / sx; }
    double stageY(double cssY) const { return (cssY - y) / sy; }
    double canvasX(double stageX) const { return stageX * sx + x; }
    double canvasY(double stageY) const { return stageY * sy + y; }
};

// A band of the canvas beside the stage. It shows the stage's nearest edge strip mirrored and
// stretched over it, so the scene's colours run on to the screen's edge instead of black bars.
struct Margin {
    double x, y, w, h;              // the band on the canvas
    double sx0, sy0, sw, sh;        // the edge strip it continues, in stage units
    StageFit fit;                   // stage unit -> canvas, stretching the strip over the band
};
inline constexpr double kMarginStrip = 2;      // stage units
inline constexpr double kMarginShade = 0.72;   // the bands are a little darker than the stage

inline std::vector<Margin> margins(const StageFit& stage, double width, double height) {
    const double W = eng::Runtime::kStageWidth, H = eng::Runtime::kStageHeight, e = kMarginStrip;
    const double left = stage.x, right = stage.x + W * stage.sx, top = stage.y, bottom = stage.y + H * stage.sy;
    std::vector<Margin> out;
    // From `near` (touching the stage) to `far`, mirroring the strip from the stage edge `s0`
    // inwards (`inward` +1 or -1): the pixel next to the stage shows the stage's edge.
    auto mirror = [e](double near, double far, double s0, double inward) {
        double scale = (far - near) / (inward * e);
        return std::pair<double, double>{scale, near - s0 * scale};
    };
    auto add = [&](Margin m, bool sideways, std::pair<double, double> f) {
        if (m.w < 1 || m.h < 1) return;
        m.fit = stage;
        if (sideways) m.fit.sx = f.first, m.fit.x = f.second;
        else m.fit.sy = f.first, m.fit.y = f.second;
        out.push_back(m);
    };
    add({0, 0, left, height, 0, 0, e, H, {}}, true, mirror(left, 0, 0, 1));
    add({right, 0, width - right, height, W - e, 0, e, H, {}}, true, mirror(right, width, W, -1));
    add({0, 0, width, top, 0, 0, W, e, {}}, false, mirror(top, 0, 0, 1));
    add({0, bottom, width, height - bottom, 0, H - e, W, e, {}}, false, mirror(bottom, height, H, -1));
    return out;
}

}  // namespace web
