// A raw SDL2 loop drawing the fill of a recorded game frame: the same atlas files as textures,
// the same quads at the same places with the same opacity, in the same window size on the same
// renderer driver; plain SDL2, no game code. Prints the median and 95th percentile of
// draw+present over the frames.
//   quoby_raw_sdl_loop SCENE FRAMES
// SCENE is what the desktop game writes with --bench-scene:
//   window W H / driver NAME / clear R G B / atlas INDEX PATH /
//   quad ATLAS then 4 x (x y u v) in drawable pixels and texture units, then R G B A
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common.h"

namespace {

struct Quad {
    int atlas = -1;
    SDL_Vertex v[4];
};

struct Scene {
    int width = 0, height = 0;
    std::string driver;
    SDL_Color clear{255, 255, 255, 255};
    std::map<int, std::string> atlases;
    std::vector<Quad> quads;
};

bool readScene(const char* path, Scene& s) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string word;
        f >> word;
        if (word == "window") f >> s.width >> s.height;
        else if (word == "driver") f >> s.driver;
        else if (word == "clear") {
            int r, g, b;
            f >> r >> g >> b;
            s.clear = {Uint8(r), Uint8(g), Uint8(b), 255};
        } else if (word == "atlas") {
            int index;
            std::string file;
            f >> index >> file;
            s.atlases[index] = file;
        } else if (word == "quad") {
            Quad q;
            f >> q.atlas;
            for (auto& v : q.v) f >> v.position.x >> v.position.y >> v.tex_coord.x >> v.tex_coord.y;
            int r, g, b, a;
            f >> r >> g >> b >> a;
            for (auto& v : q.v) v.color = {Uint8(r), Uint8(g), Uint8(b), Uint8(a)};
            if (f) s.quads.push_back(q);
        }
    }
    if (s.width <= 0 || s.height <= 0 || s.quads.empty()) {
        std::fprintf(stderr, "%s: no window size or no quads\n", path);
        return false;
    }
    return true;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5))];
}

}  // namespace

int main(int argc, char** argv) {
    Scene scene;
    int frames = 0;
    if (argc < 3 || (frames = std::atoi(argv[2])) <= 0) {
        std::fprintf(stderr, "usage: %s SCENE FRAMES\n", argv[0]);
        return 2;
    }
    if (!readScene(argv[1], scene)) return 1;
    rawsdl::Window w;
    if (!rawsdl::open(w, scene.width, scene.height, scene.driver)) return 1;
    std::map<int, SDL_Texture*> textures;
    for (const auto& [index, file] : scene.atlases) {
        int tw, th;
        if (!(textures[index] = rawsdl::loadTexture(w.renderer, file, tw, th))) return 1;
    }
    std::vector<SDL_Vertex> verts;
    std::vector<int> idx;
    auto flush = [&](int atlas) {
        if (!verts.empty())
            SDL_RenderGeometry(w.renderer, textures[atlas], verts.data(), int(verts.size()), idx.data(), int(idx.size()));
        verts.clear();
        idx.clear();
    };
    std::vector<double> times;
    for (int frame = 0; frame < frames + 10; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {}
        double t0 = rawsdl::monotonicMs();
        SDL_SetRenderDrawColor(w.renderer, scene.clear.r, scene.clear.g, scene.clear.b, 255);
        SDL_RenderClear(w.renderer);
        int atlas = -1;
        for (const Quad& q : scene.quads) {
            if (q.atlas != atlas) {
                flush(atlas);
                atlas = q.atlas;
            }
            int base = int(verts.size());
            verts.insert(verts.end(), q.v, q.v + 4);
            for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
        }
        flush(atlas);
        SDL_RenderPresent(w.renderer);
        if (frame >= 10) times.push_back(rawsdl::monotonicMs() - t0);   // the first few warm up
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(w.renderer, &info);
    std::printf("%zu frames of %zu quads on %s: draw+present median %.2f ms, p95 %.2f ms\n", times.size(),
                scene.quads.size(), info.name, percentile(times, 0.5), percentile(times, 0.95));
    for (auto& [index, tex] : textures) SDL_DestroyTexture(tex);
    rawsdl::close(w);
    return 0;
}
