// Software rendering of a synthetic stage at 1600 x 960 (the atlases' own 2x): a full-screen
// background and a crowd of rotated, scaled, partly transparent sprites with soft round edges,
// the way baked art looks. Run: quoby_bench --benchmark_filter=SoftwareRender
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/software_renderer.h"

namespace {

constexpr int kTargetW = 1600, kTargetH = 960;

struct Rng {
    uint32_t s = 12345;
    double next() {  // [0, 1)
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / 16777216.0;
    }
};

struct Cell {
    int x, y, size;
};

// Atlas 0: the background at 2x. Atlas 1: round sprites of a few sizes, packed in a row.
std::vector<eng::Image> makeAtlases(std::vector<Cell>& cells) {
    eng::Image bg(kTargetW, kTargetH);
    for (int y = 0; y < kTargetH; ++y)
        for (int x = 0; x < kTargetW; ++x) {
            uint8_t* p = bg.at(x, y);
            p[0] = static_cast<uint8_t>(200 + (x * 40) / kTargetW);
            p[1] = static_cast<uint8_t>(150 + (y * 60) / kTargetH);
            p[2] = static_cast<uint8_t>(90 + ((x + y) & 31));
            p[3] = 255;
        }
    const int sizes[] = {64, 96, 128, 160, 200};
    eng::Image sprites(1024, 256);
    int x = 0;
    for (int size : sizes) {
        cells.push_back({x, 0, size});
        double r = size / 2.0;
        for (int v = 0; v < size; ++v)
            for (int u = 0; u < size; ++u) {
                double d = std::hypot(u + 0.5 - r, v + 0.5 - r);
                double a = std::clamp(r - d, 0.0, 1.0);  // one-pixel soft outline
                uint8_t* p = sprites.at(x + u, v);
                p[3] = static_cast<uint8_t>(a * 255 + 0.5);
                p[0] = static_cast<uint8_t>(a * (120 + u % 100) + 0.5);
                p[1] = static_cast<uint8_t>(a * (60 + v % 120) + 0.5);
                p[2] = static_cast<uint8_t>(a * 80 + 0.5);
            }
        x += size + 2;
    }
    return {bg, sprites};
}

std::vector<eng::DrawCommand> makeScene(const std::vector<Cell>& cells, int spriteCount) {
    std::vector<eng::DrawCommand> cmds;
    eng::DrawCommand bg;
    bg.atlas = 0;
    bg.pw = kTargetW;
    bg.ph = kTargetH;
    bg.matrix = eng::Matrix::scale(0.5, 0.5);  // atlas pixels are half a stage unit
    cmds.push_back(bg);
    Rng rng;
    for (int i = 0; i < spriteCount; ++i) {
        const Cell& c = cells[static_cast<size_t>(rng.next() * cells.size())];
        eng::DrawCommand d;
        d.atlas = 1;
        d.px = c.x;
        d.py = c.y;
        d.pw = d.ph = c.size;
        double scale = 0.5 * (0.6 + 0.8 * rng.next());
        double rotation = rng.next() < 0.3 ? 0 : rng.next() * 360;
        d.matrix = eng::Matrix::compose(rng.next() * 820 - 10, rng.next() * 500 - 10, scale, scale, rotation);
        d.alpha = rng.next() < 0.5 ? 1.0f : static_cast<float>(0.3 + 0.7 * rng.next());
        cmds.push_back(d);
    }
    return cmds;
}

void SoftwareRenderFrame(benchmark::State& state) {
    std::vector<Cell> cells;
    eng::SoftwareRenderer renderer(kTargetW, kTargetH);
    renderer.setAtlases(makeAtlases(cells));
    const std::vector<eng::DrawCommand> scene = makeScene(cells, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        renderer.drawFrame(scene, 0xff000000);
        benchmark::DoNotOptimize(renderer.target().pixels.data());
        benchmark::ClobberMemory();
    }
    // Pixels the sprites cover before clipping: the work a frame asks for.
    double area = 0;
    for (const eng::DrawCommand& d : scene)
        area += std::fabs((renderer.stageToTarget() * d.matrix).determinant()) * d.pw * d.ph;
    state.counters["Mpx/frame"] = area / 1e6;
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Arg: sprites over the background (0 = background only).
BENCHMARK(SoftwareRenderFrame)->Arg(0)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
