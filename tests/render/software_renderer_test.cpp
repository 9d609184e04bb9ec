#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/software_renderer.h"

namespace {

using Px = std::array<int, 4>;  // premultiplied RGBA

eng::Image atlasOf(int w, int h, const std::vector<Px>& texels) {
    eng::Image img(w, h);
    for (int i = 0; i < w * h; ++i)
        for (int c = 0; c < 4; ++c) img.pixels[static_cast<size_t>(i) * 4 + c] = static_cast<uint8_t>(texels[i][c]);
    return img;
}

eng::Image filled(int w, int h, Px p) { return atlasOf(w, h, std::vector<Px>(static_cast<size_t>(w) * h, p)); }

Px pixel(const eng::Image& img, int x, int y) {
    const uint8_t* p = img.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

std::string show(Px p) {
    return "(" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," +
           std::to_string(p[3]) + ")";
}

::testing::AssertionResult near(Px got, Px want, int tolerance = 1) {
    for (int c = 0; c < 4; ++c)
        if (std::abs(got[c] - want[c]) > tolerance)
            return ::testing::AssertionFailure() << "got " << show(got) << ", want " << show(want);
    return ::testing::AssertionSuccess();
}

eng::DrawCommand sprite(int atlas, int px, int py, int pw, int ph, eng::Matrix m) {
    eng::DrawCommand c;
    c.atlas = atlas;
    c.px = px; c.py = py; c.pw = pw; c.ph = ph;
    c.matrix = m;
    return c;
}

constexpr Px kClear = {0, 0, 0, 0};
const Px kRed = {255, 0, 0, 255}, kGreen = {0, 255, 0, 255}, kBlue = {0, 0, 255, 255};
const Px kHalfWhite = {128, 128, 128, 128};

TEST(SoftwareRenderer, IdentityCopyIsExactAndTouchesNothingElse) {
    const std::vector<Px> texels = {kRed, kGreen, kBlue, {10, 20, 30, 40}, {0, 0, 0, 0}, {1, 2, 3, 255}};
    eng::SoftwareRenderer r(800, 480);
    r.setAtlases({atlasOf(3, 2, texels)});
    r.drawFrame({sprite(0, 0, 0, 3, 2, eng::Matrix::translate(10, 20))}, 0x00000000);
    const eng::Image& t = r.target();
    for (int y = 18; y < 24; ++y)
        for (int x = 8; x < 15; ++x) {
            bool in = x >= 10 && x < 13 && y >= 20 && y < 22;
            Px want = in ? texels[(y - 20) * 3 + (x - 10)] : kClear;
            EXPECT_EQ(pixel(t, x, y), want) << x << "," << y;
        }
}

TEST(SoftwareRenderer, StageFitsTheTargetWithOneUniformScale) {
    struct Case {
        int w, h;
        double scale, ox, oy;
    };
    const Case cases[] = {
        {800, 480, 1, 0, 0}, {1600, 960, 2, 0, 0}, {1000, 480, 1, 100, 0}, {400, 480, 0.5, 0, 120}};
    for (const Case& c : cases) {
        eng::SoftwareRenderer r(c.w, c.h);
        const eng::Matrix& m = r.stageToTarget();
        EXPECT_DOUBLE_EQ(m.a, c.scale) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(m.d, c.scale) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(m.tx, c.ox) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(m.ty, c.oy) << c.w << "x" << c.h;
        // A 4 x 4 stage-unit square at the stage origin lands where the fit says.
        r.setAtlases({filled(4, 4, kRed)});
        r.drawFrame({sprite(0, 0, 0, 4, 4, {})}, 0xff000000);
        int x = static_cast<int>(c.ox), y = static_cast<int>(c.oy);
        EXPECT_EQ(pixel(r.target(), x, y), kRed) << c.w << "x" << c.h;
        if (x > 0) { EXPECT_EQ(pixel(r.target(), x - 1, y), (Px{0, 0, 0, 255})) << c.w << "x" << c.h; }
    }
}

TEST(SoftwareRenderer, DoubleScaleFiltersBilinearly) {
    // Two texels, red 0 and 200, drawn at the atlases' own 2x: target pixel centres fall a quarter
    // texel either side of the texel centres, and the outer ones clamp to the edge.
    eng::SoftwareRenderer r(1600, 960);
    r.setAtlases({atlasOf(2, 1, {{0, 0, 0, 255}, {200, 0, 0, 255}})});
    r.drawFrame({sprite(0, 0, 0, 2, 1, {})}, 0xff0000ff);
    const int want[] = {0, 50, 150, 200};
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) EXPECT_TRUE(near(pixel(r.target(), x, y), {want[x], 0, 0, 255})) << x << "," << y;
    EXPECT_EQ(pixel(r.target(), 4, 0), kBlue);
    EXPECT_EQ(pixel(r.target(), 0, 2), kBlue);

    // The same in both directions at once: a 2 x 2 checker scaled 2x in the stage.
    eng::SoftwareRenderer r2(800, 480);
    r2.setAtlases({atlasOf(2, 2, {{0, 0, 0, 255}, {200, 0, 0, 255}, {200, 0, 0, 255}, {0, 0, 0, 255}})});
    r2.drawFrame({sprite(0, 0, 0, 2, 2, eng::Matrix::scale(2, 2))}, 0xff000000);
    // At (1, 1) the sample is 0.25 of the way into each direction: 0.75*0.75*0 + 2*0.75*0.25*200 + 0.
    EXPECT_TRUE(near(pixel(r2.target(), 1, 1), {75, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(r2.target(), 2, 1), {125, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(r2.target(), 0, 0), {0, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(r2.target(), 3, 0), {200, 0, 0, 255}));
}

TEST(SoftwareRenderer, AlphaAndTintMultiply) {
    struct Case {
        const char* what;
        Px texel;
        float alpha;
        uint32_t tint;
        Px want;  // over transparent black
    };
    const Case cases[] = {
        {"plain", {255, 255, 255, 255}, 1, 0xffffffff, {255, 255, 255, 255}},
        {"half alpha", {255, 255, 255, 255}, 0.5f, 0xffffffff, kHalfWhite},
        {"alpha on a translucent texel", {100, 50, 0, 200}, 0.5f, 0xffffffff, {50, 25, 0, 100}},
        {"red tint", {255, 255, 255, 255}, 1, 0xffff0000, {255, 0, 0, 255}},
        {"grey tint on colour", {200, 100, 50, 255}, 1, 0xff808080, {100, 50, 25, 255}},
        {"tint alpha", {255, 255, 255, 255}, 1, 0x80ffffff, kHalfWhite},
        {"tint and alpha together", {255, 255, 255, 255}, 0.5f, 0xff00ff00, {0, 128, 0, 128}},
        {"alpha above one clamps", {255, 255, 255, 255}, 3, 0xffffffff, {255, 255, 255, 255}},
        {"alpha zero draws nothing", {255, 255, 255, 255}, 0, 0xffffffff, kClear},
        {"negative alpha draws nothing", {255, 255, 255, 255}, -1, 0xffffffff, kClear},
    };
    for (const Case& c : cases) {
        for (double scale : {1.0, 1.5}) {  // the plain copy and the filtered path must agree
            eng::SoftwareRenderer r(800, 480);
            r.setAtlases({filled(4, 4, c.texel)});
            eng::DrawCommand cmd = sprite(0, 0, 0, 4, 4, eng::Matrix::scale(scale, scale));
            cmd.alpha = c.alpha;
            cmd.tint = c.tint;
            r.drawFrame({cmd}, 0);
            EXPECT_TRUE(near(pixel(r.target(), 1, 1), c.want)) << c.what << " at scale " << scale;
        }
    }
}

TEST(SoftwareRenderer, PremultipliedSourceOverAColour) {
    struct Case {
        const char* what;
        uint32_t clear;
        Px texel;
        float alpha;
        Px want;
    };
    const Case cases[] = {
        {"opaque covers", 0xff0000ff, kRed, 1, kRed},
        {"half red over blue", 0xff0000ff, {128, 0, 0, 128}, 1, {128, 0, 127, 255}},
        {"alpha halves the source", 0xff0000ff, kRed, 0.5f, {128, 0, 127, 255}},
        {"transparent texel leaves it", 0xff00ff00, kClear, 1, kGreen},
        {"over a half-transparent clear", 0x80ffffff, {0, 0, 128, 128}, 1, {64, 64, 192, 192}},
        {"clear colour alone", 0x80ff0000, kClear, 1, {128, 0, 0, 128}},
    };
    for (const Case& c : cases) {
        eng::SoftwareRenderer r(800, 480);
        r.setAtlases({filled(2, 2, c.texel)});
        eng::DrawCommand cmd = sprite(0, 0, 0, 2, 2, eng::Matrix::translate(5, 5));
        cmd.alpha = c.alpha;
        r.drawFrame({cmd}, c.clear);
        EXPECT_TRUE(near(pixel(r.target(), 5, 5), c.want)) << c.what;
    }
}

TEST(SoftwareRenderer, LaterCommandsDrawOverEarlierOnes) {
    eng::SoftwareRenderer r(800, 480);
    r.setAtlases({filled(2, 2, kRed), filled(2, 2, {0, 0, 128, 128})});
    r.drawFrame({sprite(0, 0, 0, 2, 2, {}), sprite(1, 0, 0, 2, 2, eng::Matrix::translate(1, 0))}, 0xff000000);
    EXPECT_EQ(pixel(r.target(), 0, 0), kRed);
    EXPECT_TRUE(near(pixel(r.target(), 1, 0), {127, 0, 128, 255}));
    EXPECT_TRUE(near(pixel(r.target(), 2, 0), {0, 0, 128, 255}));
}

TEST(SoftwareRenderer, RotationByNinetyDegreesTurnsClockwise) {
    // Texels a b / c d; turned a quarter clockwise on screen they read c a / d b.
    const Px a = kRed, b = kGreen, c = kBlue, d = {255, 255, 255, 255};
    eng::SoftwareRenderer r(800, 480);
    r.setAtlases({atlasOf(2, 2, {a, b, c, d})});
    r.drawFrame({sprite(0, 0, 0, 2, 2, eng::Matrix::compose(10, 5, 1, 1, 90))}, 0);
    const eng::Image& t = r.target();
    EXPECT_TRUE(near(pixel(t, 8, 5), c));
    EXPECT_TRUE(near(pixel(t, 9, 5), a));
    EXPECT_TRUE(near(pixel(t, 8, 6), d));
    EXPECT_TRUE(near(pixel(t, 9, 6), b));
    for (Px p : {pixel(t, 7, 5), pixel(t, 10, 5), pixel(t, 8, 4), pixel(t, 8, 7)}) EXPECT_EQ(p, kClear);
}

TEST(SoftwareRenderer, AnyAffineMatrixCoversItsParallelogram) {
    // A shear plus scale: every target pixel whose centre maps inside the source is drawn, no other.
    eng::SoftwareRenderer r(800, 480);
    r.setAtlases({filled(10, 6, kRed)});
    const eng::Matrix m{1.7, 0.4, -0.9, 1.3, 50.2, 30.7};
    r.drawFrame({sprite(0, 0, 0, 10, 6, m)}, 0);
    const eng::Matrix inv = m.inverted();
    int drawn = 0;
    for (int y = 20; y < 50; ++y)
        for (int x = 35; x < 75; ++x) {
            eng::Point s = inv.apply({x + 0.5, y + 0.5});
            bool in = s.x >= 0 && s.x < 10 && s.y >= 0 && s.y < 6;
            // Pixels within a hair of an edge may go either way.
            bool edge = std::fabs(s.x) < 1e-6 || std::fabs(s.x - 10) < 1e-6 || std::fabs(s.y) < 1e-6 ||
                        std::fabs(s.y - 6) < 1e-6;
            if (!edge) { EXPECT_EQ(pixel(r.target(), x, y), in ? kRed : kClear) << x << "," << y; }
            drawn += in;
        }
    EXPECT_NEAR(drawn, 1.7 * 1.3 * 60 + 0.4 * 0.9 * 60, 6);  // |det| * area
}

TEST(SoftwareRenderer, ClipsAtTargetEdges) {
    // A 6 x 6 sprite whose texel at (u, v) has red u*40 and green v*40: wherever it lands, each
    // visible pixel shows its own texel and nothing is written outside the target.
    std::vector<Px> texels;
    for (int v = 0; v < 6; ++v)
        for (int u = 0; u < 6; ++u) texels.push_back({u * 40, v * 40, 0, 255});
    struct Case {
        const char* what;
        int x, y;
    };
    const Case cases[] = {{"over the left edge", -3, 10}, {"over the top edge", 10, -4},
                          {"over the right edge", 797, 10}, {"over the bottom edge", 10, 476},
                          {"over a corner", 796, -2}, {"fully outside", -100, 600}};
    for (const Case& c : cases) {
        eng::SoftwareRenderer r(800, 480);
        r.setAtlases({atlasOf(6, 6, texels)});
        r.drawFrame({sprite(0, 0, 0, 6, 6, eng::Matrix::translate(c.x, c.y))}, 0);
        for (int v = 0; v < 6; ++v)
            for (int u = 0; u < 6; ++u) {
                int x = c.x + u, y = c.y + v;
                if (x >= 0 && x < 800 && y >= 0 && y < 480) { EXPECT_EQ(pixel(r.target(), x, y), texels[v * 6 + u]) << c.what; }
            }
    }
    // Rotated and filtered, hanging over every edge at once, and absurdly large: must not write
    // outside the target (the sanitizer build would catch it) and must fill what it covers.
    eng::SoftwareRenderer r(200, 120);
    r.setAtlases({filled(8, 8, kRed)});
    r.drawFrame({sprite(0, 0, 0, 8, 8, eng::Matrix::compose(50, -40, 40, 40, 30)),
                 sprite(0, 0, 0, 8, 8, eng::Matrix::compose(-1e6, -1e6, 1e7, 1e7, 10))},
                0);
    for (int y = 0; y < 120; y += 7)
        for (int x = 0; x < 200; x += 7) EXPECT_EQ(pixel(r.target(), x, y), kRed) << x << "," << y;
}

TEST(SoftwareRenderer, ASteepShearDrawsOnlyWhatItHits) {
    // Each source column is thrown 1e10 rows further down: only column u = 0 lands on pixel
    // centres, as the four pixels (10, 4..7); the span solver must find them and nothing else.
    eng::SoftwareRenderer r(800, 480);
    r.setAtlases({filled(4, 4, kRed)});
    r.drawFrame({sprite(0, 0, 0, 4, 4, {1, -1e10, 0, 1, 10.5, 4})}, 0);
    int drawn = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 800; ++x) drawn += pixel(r.target(), x, y) != kClear;
    for (int y = 4; y < 8; ++y) EXPECT_EQ(pixel(r.target(), 10, y), kRed) << y;
    EXPECT_EQ(drawn, 4);
}

TEST(SoftwareRenderer, NeverBleedsNeighboursInTheAtlas) {
    // A 2 x 2 red picture inside a green frame on a 4 x 4 atlas: drawn enlarged, rotated, shifted
    // by fractions, its edges must clamp to red and never pick up green.
    std::vector<Px> texels(16, kGreen);
    for (int i : {5, 6, 9, 10}) texels[i] = kRed;
    const eng::Matrix matrices[] = {eng::Matrix::scale(7, 7), eng::Matrix::compose(40.3, 20.6, 5.5, 3.2, 0),
                                    eng::Matrix::compose(60.5, 60.25, 6, 6, 33), eng::Matrix::compose(80, 80, 0.9, 0.9, 200),
                                    eng::Matrix::compose(30, 90, 9, 9, -90)};
    for (const eng::Matrix& m : matrices) {
        for (int size : {800, 1600}) {
            eng::SoftwareRenderer r(size, size * 3 / 5);
            r.setAtlases({atlasOf(4, 4, texels)});
            r.drawFrame({sprite(0, 1, 1, 2, 2, m)}, 0);
            int drawn = 0;
            const eng::Image& t = r.target();
            for (int y = 0; y < 400 && y < t.height; ++y)
                for (int x = 0; x < 400; ++x) {
                    Px p = pixel(t, x, y);
                    if (p == kClear) continue;
                    ++drawn;
                    ASSERT_EQ(p, kRed) << x << "," << y << " matrix a=" << m.a << " b=" << m.b;
                }
            EXPECT_GT(drawn, 0);
        }
    }
}

TEST(SoftwareRenderer, CommandsThatCannotBeDrawnDrawNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        eng::DrawCommand cmd;
    };
    auto withAlpha = [](float a) {
        eng::DrawCommand c = sprite(0, 0, 0, 4, 4, {});
        c.alpha = a;
        return c;
    };
    const Case cases[] = {
        {"no atlas", sprite(-1, 0, 0, 4, 4, {})},
        {"atlas index past the end", sprite(3, 0, 0, 4, 4, {})},
        {"empty source", sprite(0, 0, 0, 0, 4, {})},
        {"negative size", sprite(0, 2, 2, -2, -2, {})},
        {"source outside the atlas", sprite(0, 10, 10, 4, 4, {})},
        {"source far outside", sprite(0, 2147483000, 0, 2000, 4, {})},
        {"flat matrix", sprite(0, 0, 0, 4, 4, eng::Matrix::scale(0, 3))},
        {"NaN matrix", sprite(0, 0, 0, 4, 4, {nan, 0, 0, 1, 0, 0})},
        {"infinite position", sprite(0, 0, 0, 4, 4, eng::Matrix::translate(inf, 0))},
        {"NaN alpha", withAlpha(std::numeric_limits<float>::quiet_NaN())},
    };
    for (const Case& c : cases) {
        eng::SoftwareRenderer r(800, 480);
        r.setAtlases({filled(4, 4, kRed)});
        r.drawFrame({c.cmd}, 0xff000000);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) ASSERT_EQ(pixel(r.target(), x, y), (Px{0, 0, 0, 255})) << c.what;
    }
    // A source rectangle that hangs off the atlas draws only the part inside it.
    eng::SoftwareRenderer r(800, 480);
    r.setAtlases({filled(4, 4, kRed)});
    r.drawFrame({sprite(0, 2, -1, 4, 4, eng::Matrix::translate(10, 10))}, 0);
    EXPECT_EQ(pixel(r.target(), 10, 10), kClear);  // atlas row -1
    EXPECT_EQ(pixel(r.target(), 11, 11), kRed);
    EXPECT_EQ(pixel(r.target(), 12, 11), kClear);  // atlas column 4
    // And a target of no size takes any frame.
    eng::SoftwareRenderer none(0, 0);
    none.setAtlases({filled(4, 4, kRed)});
    none.drawFrame({sprite(0, 0, 0, 4, 4, {})}, 0xffffffff);
    EXPECT_TRUE(none.target().pixels.empty());
}

TEST(SoftwareRenderer, KeepsItsOwnAtlases) {
    eng::SoftwareRenderer r(800, 480);
    {
        std::vector<eng::Image> atlases = {filled(2, 2, kGreen)};
        r.setAtlases(atlases);
    }
    r.drawFrame({sprite(0, 0, 0, 2, 2, {})}, 0);
    EXPECT_EQ(pixel(r.target(), 1, 1), kGreen);
}

}  // namespace
