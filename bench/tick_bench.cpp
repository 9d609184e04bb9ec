// Headless ticks per second on a scene of 300 nested, playing clips.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/recording.h"
#include "engine/runtime.h"

namespace {

// Builds the library in memory from the bottom up; each level places the one below by its symbol
// name.
std::shared_ptr<eng::Library> nestedLibrary() {
    auto lib = std::make_shared<eng::Library>();
    eng::Drawing d;
    d.name = "dot";
    d.bounds = {0, 0, 4, 4};
    lib->drawings[d.name] = d;
    // Leaf: 12 frames, a drawing that tweens across them.
    auto& leaf = lib->classes["Leaf"];
    leaf.name = "Leaf";
    leaf.totalFrames = 12;
    eng::Placement p;
    p.id = 1;
    p.kind = eng::PlacementKind::Drawing;
    p.symbol = "dot";
    p.from = 1;
    p.to = 12;
    p.keys = {eng::Keyframe{1, 0, 0, 1, 1, 0, 1, true}, eng::Keyframe{12, 10, 5, 1, 1, 30, 0.5, false}};
    leaf.placements.push_back(p);
    // Branch: 4 leaves, one of them only on half of its 8 frames (so instances come and go).
    auto& branch = lib->classes["Branch"];
    branch.name = "Branch";
    branch.totalFrames = 8;
    for (int i = 0; i < 4; ++i) {
        eng::Placement c;
        c.id = 10 + i;
        c.depth = i;
        c.kind = eng::PlacementKind::Clip;
        c.symbol = "Leaf";
        c.name = "leaf" + std::to_string(i);
        c.from = 1;
        // The leaf with i = 3 spans frames 1 to 4, the others 1 to 8: it goes after frame 4 and
        // returns when the branch wraps to 1.
        c.to = i == 3 ? 4 : 8;
        c.keys = {eng::Keyframe{1, i * 10.0, 0, 1, 1, 0, 1, false}};
        branch.placements.push_back(c);
    }
    // Scene: 60 branches = 300 clips in all.
    auto& scene = lib->classes["Scene"];
    scene.name = "Scene";
    scene.totalFrames = 1;
    // 60 branches and 60 x 4 = 240 leaves; the scene clip itself is not counted.
    for (int i = 0; i < 60; ++i) {
        eng::Placement c;
        c.id = 100 + i;
        c.depth = i;
        c.kind = eng::PlacementKind::Clip;
        c.symbol = "Branch";
        c.from = 1;
        c.to = 1;
        // Ten to a row, 80 units apart, by integer division: i = 23 lands at (240, 160).
        c.keys = {eng::Keyframe{1, (i % 10) * 80.0, (i / 10) * 80.0, 1, 1, 0, 1, false}};
        scene.placements.push_back(c);
    }
    return lib;
}

// Times ticks alone, since the library, runtime and first frame are made before the loop; one
// iteration is one tick, so the iteration rate is ticks per second.
void BM_TicksOnNestedScene(benchmark::State& state) {
    // Declared before the runtime so that it is destroyed after it; the platform holds just a
    // plain pointer to it.
    eng::RecordingAudio audio("");
    eng::Platform platform;
    platform.audio = &audio;
    eng::Runtime rt(platform, 1);
    std::string error;
    int actions = 0;
    // Gives the leaves a frame action, so the measured ticks include running script callbacks.
    rt.registry().onFrame("Leaf", 6, [&](eng::Clip&) { ++actions; });
    if (!rt.setLibrary(nestedLibrary(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto scene = rt.makeClip("Scene");
    rt.stage().addChild(scene);
    // This clip is made by code, so its first frame must be entered by hand, once it is on the
    // stage.
    scene->enterFirstFrame();
    for (auto _ : state) rt.tick();
    state.counters["ticks_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(actions);
}
BENCHMARK(BM_TicksOnNestedScene);

}  // namespace
