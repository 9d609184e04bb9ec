// Where the browser puts the stage on its canvas: the stage's own proportions whatever the porting
// layer asks, and margins that carry the stage's edges on to the canvas's edges.
#include <gtest/gtest.h>

#include "../../apps/web/stage_fit.h"

namespace {

using eng::ScaleMode;
using web::StageFit;

TEST(WebStageFit, ExactFitKeepsTheStagesProportionsOnEveryScreen) {
    struct Case {
        const char* what;
        double w, h, scale, x, y;
    } cases[] = {
        {"phone 844 x 390", 844, 390, 390.0 / 480, (844 - 800 * 390.0 / 480) / 2, 0},
        {"tablet 1024 x 768", 1024, 768, 1.28, 0, (768 - 480 * 1.28) / 2},
        {"wide desktop window 1920 x 600", 1920, 600, 1.25, (1920 - 1000) / 2.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StageFit f = StageFit::compute(ScaleMode::ExactFit, c.w, c.h);
        EXPECT_DOUBLE_EQ(f.sx, c.scale);
        EXPECT_DOUBLE_EQ(f.sy, c.scale);
        EXPECT_DOUBLE_EQ(f.x, c.x);
        EXPECT_DOUBLE_EQ(f.y, c.y);
        // A tap goes back to the stage point it was aimed at.
        EXPECT_NEAR(f.stageX(f.canvasX(123.5)), 123.5, 1e-9);
        EXPECT_NEAR(f.stageY(f.canvasY(456.25)), 456.25, 1e-9);

        // The margins and the stage cover the canvas; each band shows the stage's edge next to it.
        auto bands = web::margins(f, c.w, c.h);
        ASSERT_EQ(bands.size(), 2u);
        double covered = 800 * f.sx * 480 * f.sy;
        for (const auto& b : bands) {
            covered += b.w * b.h;
            bool sideways = b.sh > b.sw;
            if (sideways) {
                double edge = b.sx0 == 0 ? 0 : 800, inner = edge == 0 ? web::kMarginStrip : 800 - web::kMarginStrip;
                EXPECT_NEAR(b.fit.canvasX(edge), edge == 0 ? f.x : f.x + 800 * f.sx, 1e-9);
                EXPECT_NEAR(b.fit.canvasX(inner), edge == 0 ? 0 : c.w, 1e-9);
                EXPECT_DOUBLE_EQ(b.fit.sy, f.sy);
            } else {
                double edge = b.sy0 == 0 ? 0 : 480, inner = edge == 0 ? web::kMarginStrip : 480 - web::kMarginStrip;
                EXPECT_NEAR(b.fit.canvasY(edge), edge == 0 ? f.y : f.y + 480 * f.sy, 1e-9);
                EXPECT_NEAR(b.fit.canvasY(inner), edge == 0 ? 0 : c.h, 1e-9);
                EXPECT_DOUBLE_EQ(b.fit.sx, f.sx);
            }
        }
        EXPECT_NEAR(covered, c.w * c.h, 1e-6);
    }
    EXPECT_TRUE(web::margins(StageFit::compute(ScaleMode::ExactFit, 1600, 960), 1600, 960).empty());
}

}  // namespace
