// Where the 800 x 480 stage lands on the canvas, and the way back from a canvas point to the stage.
#pragma once

#include <algorithm>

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
        case eng::ScaleMode::ExactFit:
            f.sx = width / w;
            f.sy = height / h;
            break;
        case eng::ScaleMode::NoScale:
            f.sx = f.sy = 1;
            break;
        case eng::ScaleMode::NoBorder:
            f.sx = f.sy = std::max(width / w, height / h);
            break;
        case eng::ScaleMode::ShowAll:
            f.sx = f.sy = std::min(width / w, height / h);
            break;
        }
        f.x = (width - w * f.sx) / 2;
        f.y = (height - h * f.sy) / 2;
        return f;
    }

    double stageX(double cssX) const { return (cssX - x) / sx; }
    double stageY(double cssY) const { return (cssY - y) / sy; }
};

}  // namespace web
